/*
 * Opens the text screens' panels and reads the key that closes a board, changing only the colours
 * the panel or closing key gives.
 */
#include "game/panels.h"

#include "game/helpers.h"

namespace hop {

void OpenPanel(const Panel& panel) {
  SetWindow(panel.window);
  if (panel.back) SetBackColour(*panel.back);
  if (panel.text) SetTextColour(*panel.text);
  ClearWindow();
}

std::uint8_t WaitForClosingKey(const ClosingKey& closing) {
  FlushKeys();
  if (closing.text) SetTextColour(*closing.text);
  if (closing.column > 0) MoveCursor(closing.column, closing.row);
  const std::uint8_t key = TakeKey();
  return closing.dropTypedAhead ? FlushKeys(key) : key;
}

}  // namespace hop
