/*
 * Ranks a round's CompetitionScores into ResultsOrder and shows them: SortResults returns to the
 * text console, sorts, and hands over to ShowResultsBoard, which writes the columns, logs a
 * results trace event and returns the key that closed the board.
 */
#include "cup/results_board.h"

#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/trace.h"
#include "cup/board_columns.h"
#include "cup/ordering.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "game/panels.h"
#include "pc/console/console.h"
#include "game/input_contexts.h"
#include "game/language.h"

namespace hop {

std::uint8_t SortResults() {
  // The jump has left the graphics screen: back to the text console.
  ResetTextScreen();
  OpenPanel(kResultsGround);

  // Empty slots count as jumper 0, whose score stays 0, so the list must start cleared. Equal
  // scores keep the lower jumper number first: with jumpers 2 and 3 both on 1250, 3 finds 2 not
  // lower and goes behind it.
  auto score = [](int jumper) { return static_cast<int>(CompetitionScores[jumper]); };
  for (int i = 1; i <= kJumpers; ++i) {
    // No strictly lower score in the list yet: i goes to the first empty
    // position, behind the i − 1 jumpers already placed.
    if (!InsertBeforeFirstLower(ResultsOrder, i, score)) ResultsOrder[i] = static_cast<std::uint8_t>(i);
  }
  return ShowResultsBoard();
}

std::uint8_t ShowResultsBoard() {
  const int n = PlayerCount;
  const int c = CompetitionNumber;
  // Each player's rank starts at 50, the last place, before the board is written.
  for (int p = 1; p <= n; ++p) PlayerRank[p] = 50;

  OpenPanel(kWholeScreen);
  SetTextColour(Colour::White);
  WriteText(Say("             --- TULOSTAULU --- Osakilpailu ", "                --- RESULTS BOARD --- Event "));
  WriteText(c);
  WriteText(Say(" Kierros ", "   Round "));
  WriteText(static_cast<int>(RoundNumber));
  WriteLine();
  WriteLine(std::string(80, '-'));

  std::vector<long> order;
  std::vector<long> scores;
  WriteBoardColumns(ResultsOrder, kStatisticsPlace, Colour::LightGrey, [&](int i, int j, int x, int y) {
    WriteText(i);
    WriteText(". ");
    WriteLine(Roster[j]);
    MoveCursor(x + 20, y);
    WriteLine(FormatTenths(CompetitionScores[j]));
    order.push_back(j);
    scores.push_back(CompetitionScores[j]);
  });
  TraceEvent("results")
      .Add("competition", c)
      .Add("round", static_cast<int>(RoundNumber))
      .Add("order", order)
      .Add("scores", scores)
      .Write();

  EnterContext(Ctx::ResultsBoard);
  const std::uint8_t key = WaitForClosingKey(kBoardClosing);
  SetTextColour(Colour::LightGrey);
  return key;
}

}  // namespace hop
