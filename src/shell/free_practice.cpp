#include "shell/free_practice.h"

#include <string>

#include "core/cp437.h"
#include "cup/competition.h"
#include "game/cup_state.h"
#include "game/panels.h"
#include "jump/jump.h"
#include "pc/console/console.h"
#include "shell/screens.h"
#include "game/input_contexts.h"
#include "game/language.h"

namespace hop {

std::array<bool, kHills> PracticeSelection{};

namespace {

// Free practice jumps as player 0: the practice jumper, roster entry 51.
constexpr std::uint8_t kPracticePlayer = 0;
// The list starts on this row of the selection window, at this column.
constexpr int kListRow = 6;
constexpr int kListColumn = 13;

void DrawHillList(int cursor) {
  for (int i = 0; i < NumberOfHills; ++i) {
    const bool picked = PracticeSelection[static_cast<std::size_t>(i)];
    if (i == cursor) {
      SetTextColour(Colour::Blue);
      SetBackColour(Colour::LightCyan);
    } else {
      SetTextColour(Colour::Yellow);
      SetBackColour(Colour::Blue);
    }
    MoveCursor(kListColumn, i + kListRow);
    WriteText(picked ? "-=≡ "_cp : "    ");
    WriteText(i + 1);
    WriteText(". ");
    WriteText(HillTable[static_cast<std::size_t>(i)].Name);
    WriteText(picked ? " ≡=-"_cp : "    ");
  }
}

}  // namespace

std::uint8_t SelectPracticeHills() {
  int cursor = 0;
  const int last = NumberOfHills - 1;
  OpenPanel(kPracticeGround);
  OpenPanel(kPracticeHills);
  MoveCursor(1, 2);
  WriteLine(Say("               VAPAA HARJOITUS", "               FREE PRACTICE"));
  WriteLine("              ^^^^^^^^^^^^^^^^^");
  SetTextColour(Colour::LightCyan);
  WriteLine(Say("   (Valitse välilyönnillä, ENTER kun valmis)"_cp, "   (Pick hills with SPACE, ENTER when ready)"));
  WriteLine();

  for (;;) {
    DrawHillList(cursor);
    MoveCursor(kListColumn + 4, cursor + kListRow);
    EnterContext(Ctx::PracticeHills);
    const std::uint8_t key = TakeKey();
    switch (key) {
      case kScanDown:
        if (cursor < last) ++cursor;
        break;
      case kScanUp:
        if (cursor > 0) --cursor;
        break;
      case kScanHome: cursor = 0; break;
      case kScanEnd: cursor = last; break;
      case ' ':
      case '+':
        if (cursor >= 0 && cursor <= last) PracticeSelection[static_cast<std::size_t>(cursor)] ^= true;
        break;
      default: break;
    }
    if (key == kKeyEnter || key == kKeyEsc) {
      SetWindow(kFullScreen);
      return key;
    }
  }
}

void FreePractice() {
  SetUpCompetition();
  PracticeSelection.fill(false);
  CompetitionNumber = 0;
  RoundNumber = 0;
  PracticeBest = 0;
  PracticeMode = 1;
  // The key that closed the screen last: the selection, then each jump.
  std::uint8_t key = SelectPracticeHills();
  // Esc on the selection screen: the player asked to leave, whichever hills
  // are picked.
  if (key == kKeyEsc) return;

  // Pass after pass over the picked hills; RoundNumber counts every jump.
  do {
    for (int h = 0; h < NumberOfHills; ++h) {
      if (PracticeSelection[static_cast<std::size_t>(h)]) {
        HillIndex = static_cast<std::int16_t>(h);
        ++RoundNumber;
        key = MakeJump(kPracticePlayer);
      }
      if (key == kKeyEsc) return;
    }
  } while (RoundNumber != 0);
}

}  // namespace hop
