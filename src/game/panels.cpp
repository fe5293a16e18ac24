#include "game/panels.h"

#include "game/game_data.h"
#include "game/helpers.h"

namespace hop {

void OpenPanel(const Panel& panel) {
  SetWindow(panel.window);
  if (panel.back) SetBackColour(*panel.back);
  if (panel.text) SetTextColour(*panel.text);
  ClearWindow();
}

void WaitForClosingKey(const ClosingKey& closing) {
  FlushKeys();
  if (closing.text) SetTextColour(*closing.text);
  if (closing.column > 0) MoveCursor(closing.column, closing.row);
  LastKey = TakeKey();
  if (closing.dropTypedAhead) FlushKeys();
}

}  // namespace hop
