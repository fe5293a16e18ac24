#pragma once
// The layout of the text screens: every panel a screen of the menus or the
// cup opens (a window in its colours, cleared), and how the boards wait for
// the key that closes them.
#include <cstdint>
#include <optional>

#include "pc/console/console.h"

namespace hop {

// A colour a panel leaves as it finds it.
constexpr std::nullopt_t kKeep = std::nullopt;

struct Panel {
  Window window;
  std::optional<Colour> back;
  std::optional<Colour> text;  // also the colour of the cleared cells
};

// Makes the panel the window, sets its colours and clears it; the cursor
// is at its top left.
void OpenPanel(const Panel& panel);

// clang-format off
//                                 window            background          text
// Anywhere: the whole screen cleared in the colours in force.
constexpr Panel kWholeScreen     {kFullScreen,      kKeep,              kKeep};
// The main menu, and the registration that draws over its players' panel.
constexpr Panel kMenuGround      {kFullScreen,      Colour::Blue,       kKeep};
constexpr Panel kMenuTopTen      {{40, 9, 78, 24},  Colour::LightCyan,  Colour::White};
constexpr Panel kMenuLastSeason  {{3, 16, 38, 24},  Colour::Green,      Colour::White};
constexpr Panel kMenuPlayers     {{40, 2, 78, 7},   Colour::Magenta,    Colour::White};
constexpr Panel kMenuTitle       {{3, 2, 38, 14},   Colour::LightRed,   kKeep};
constexpr Panel kFarewell        {kFullScreen,      Colour::Black,      Colour::LightGrey};
// The hill records and the settings.
constexpr Panel kRecordsGround   {kFullScreen,      Colour::LightGrey,  kKeep};
constexpr Panel kRecords         {{39, 2, 78, 24},  Colour::Blue,       Colour::White};
constexpr Panel kSettings        {{3, 2, 37, 24},   Colour::LightRed,   kKeep};
// Free practice: the choice of hills.
constexpr Panel kPracticeGround  {kFullScreen,      Colour::LightCyan,  kKeep};
constexpr Panel kPracticeHills   {{17, 3, 64, 23},  Colour::Blue,       Colour::White};
// The cup's boards.
constexpr Panel kResultsGround   {kFullScreen,      Colour::Blue,       kKeep};
constexpr Panel kStandings       {kFullScreen,      Colour::Red,        Colour::White};
constexpr Panel kFinalStandings  {kFullScreen,      Colour::Cyan,       Colour::White};
constexpr Panel kCupStatistics   {kFullScreen,      Colour::Green,      Colour::White};
constexpr Panel kTopTenGround    {kFullScreen,      Colour::Green,      Colour::White};
constexpr Panel kTopTen          {{20, 4, 59, 21},  Colour::Cyan,       Colour::White};
// clang-format on

// How a board waits for the key that closes it: the keys typed ahead are
// taken, the text colour and the cursor are set, and the key is read and
// returned.
struct ClosingKey {
  int column, row;             // where the cursor waits (0: where the text left it)
  std::optional<Colour> text;  // the text colour from then on
  bool dropTypedAhead;         // the keys typed meanwhile are taken too
};

// Returns the closing key (with dropTypedAhead, the last key dropped after
// it, if any).
std::uint8_t WaitForClosingKey(const ClosingKey& closing);

// clang-format off
//                                     column row text               drop typed ahead
// The results board and the standings.
constexpr ClosingKey kBoardClosing      {2,     3,  kKeep,             false};
constexpr ClosingKey kStatisticsClosing {0,     0,  kKeep,             true};
constexpr ClosingKey kTopTenClosing     {3,     6,  Colour::LightGrey, false};
// clang-format on

}  // namespace hop
