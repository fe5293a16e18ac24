/*
 * Turns each competition's results into cup points and shows the season. AwardCupPoints adds the
 * points of places 1 to 15, rebuilds StandingsOrder from CupPoints, and opens ShowStandings or,
 * after the last competition, ShowFinalStandings. Both write the list through WriteStandingsList.
 * The standings can open ShowCupStatistics; the final standings always do, then offer the totals
 * to the top ten. The key of the last screen shown goes back to RunCup, which treats Esc as a
 * request to quit.
 */
#include "cup/standings.h"

#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/trace.h"
#include "cup/board_columns.h"
#include "cup/ordering.h"
#include "cup/top_ten.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "game/panels.h"
#include "pc/console/console.h"
#include "game/input_contexts.h"
#include "game/language.h"

namespace hop {

// Indexed by place: place 1 earns 30, place 15 earns 1.
const std::array<std::int16_t, 16> CupPointsTable = {0, 30, 25, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 3, 2, 1};

namespace {

// Also keeps the competition index of CupStatistics inside its rows 1 … 15.
bool IsCupCompetition(int c) { return c >= 1 && c <= kCupCompetitions; }

// The jumpers with cup points in StandingsOrder; players in white take
// their cup place, everybody else is in `othersColour`.
void WriteStandingsList(Colour othersColour) {
  std::vector<long> order;
  std::vector<long> points;
  WriteBoardColumns(StandingsOrder, kStatisticsCupPlace, othersColour, [&](int i, int j, int x, int y) {
    // Also skips empty slots, which hold jumper 0, whose points stay 0.
    if (CupPoints[j] <= 0) return;
    WriteText(i);
    WriteText(". ");
    WriteLine(Roster[j]);
    MoveCursor(x + 20, y);
    WriteLine(static_cast<int>(CupPoints[j]));
    order.push_back(j);
    points.push_back(CupPoints[j]);
  });
  TraceEvent("standings")
      .Add("competition", static_cast<int>(CompetitionNumber))
      .Add("order", order)
      .Add("points", points)
      .Write();
}

}  // namespace

std::uint8_t AwardCupPoints() {
  const int c = CompetitionNumber;
  for (int k = 1; k <= 15; ++k) {
    const int j = ResultsOrder[k];
    if (j == 0) continue;  // CupPoints[0] stays 0
    CupPoints[j] = static_cast<std::int16_t>(CupPoints[j] + CupPointsTable[k]);
    // A player's statistics row keeps this competition's points, not the running total; at most
    // 30, so it fits a byte.
    if (IsPlayerJumper(j) && IsCupCompetition(c))
      CupStatistics[PlayerOfJumper(j)][c][kStatisticsPoints] = static_cast<std::uint8_t>(CupPointsTable[k]);
  }

  StandingsOrder.fill(0);
  // Built afresh after every competition. Equal totals keep the lower jumper number ahead: with
  // jumpers 3 and 7 both on 55 points, 7 finds 3 not lower and lands behind it.
  auto points = [](int jumper) { return static_cast<int>(CupPoints[jumper]); };
  // A jumper without cup points finds no lower entry and stays out.
  for (int i = 1; i <= kJumpers; ++i) InsertBeforeFirstLower(StandingsOrder, i, points);

  // Competition 15 leads to the final screens, earlier ones to the plain standings.
  return c == kCupCompetitions ? ShowFinalStandings() : ShowStandings();
}

std::uint8_t ShowStandings() {
  const int n = PlayerCount;
  const int c = CompetitionNumber;
  // What stays for a player without cup points.
  for (int p = 1; p <= n; ++p) {
    // Player 1 starts at JumperOfPlayer(1), which is kJumpers, and each later player starts one
    // lower.
    PlayerRank[p] = static_cast<std::uint8_t>(JumperOfPlayer(p));
    if (IsCupCompetition(c)) CupStatistics[p][c][kStatisticsCupPlace] = 50;
  }

  OpenPanel(kStandings);
  WriteText(Say("              --- PEMMARICUPIN TILANNE ", "            --- PEMMARICUP AFTER EVENT "));
  WriteText(c);
  WriteLine(Say(":n osakilpailun jälkeen ---"_cp, " ---"));
  WriteLine(std::string(80, '*'));
  WriteStandingsList(Colour::LightGrey);

  MoveCursor(1, 25);
  SetBackColour(Colour::LightGrey);
  SetTextColour(Colour::Red);
  WriteText(Say("ESC - lopettaa, T - MCtilastot ", "ESC - quit, T - cup statistics"));
  EnterContext(Ctx::Standings);
  std::uint8_t key = WaitForClosingKey(kBoardClosing);
  // The statistics' closing key replaces this one, so Esc there also makes RunCup ask about
  // quitting.
  if (key == 't' || key == 'T') key = ShowCupStatistics();
  SetTextColour(Colour::LightGrey);
  return key;
}

std::uint8_t ShowFinalStandings() {
  OpenPanel(kFinalStandings);
  WriteLine(Say("                       --- PEMMARICUPIN LOPPUTILANNE ---",
                "                      --- PEMMARICUP FINAL STANDINGS ---"));
  WriteLine(std::string(80, '*'));
  // No reset of ranks here: a player without cup points keeps the place of
  // the last results board.
  WriteStandingsList(Colour::Yellow);
  EnterContext(Ctx::FinalStandings);
  // This screen's key is dropped; only the statistics key or the top-ten key can reach the caller.
  WaitForClosingKey(kBoardClosing);
  SetTextColour(Colour::LightGrey);
  const std::uint8_t key = ShowCupStatistics();
  // Without a new entry no top ten is shown: the statistics' key stands.
  return EnterTopTen().value_or(key);
}

std::uint8_t ShowCupStatistics() {
  const int n = PlayerCount;
  const int c = CompetitionNumber;
  // Rows to show: the current competition, 15 once past the season, and none before it.
  const int played = IsCupCompetition(c) ? c : (c > kCupCompetitions ? kCupCompetitions : 0);

  OpenPanel(kCupStatistics);
  WriteLine(Say("                        --- PEMMARICUP TILASTOT ---",
                "                      --- PEMMARICUP STATISTICS ---"));
  WriteLine(std::string(80, '*'));
  MoveCursor(1, 3);
  WriteText(Say("Osakilp.", "Event"));
  for (int p = 1; p <= n; ++p) WriteText(Say("      Sij.Pis. PC", "      Pos.Pts. CP"));

  // Player p's block: place at column 15 + 17(p − 1), points at 19 + …, cup place at 24 + ….
  auto column = [](int p, int offset) { return offset + 17 * (p - 1); };
  SetTextColour(Colour::Yellow);
  for (int p = 1; p <= n; ++p) {
    MoveCursor(column(p, 15), 4);
    WriteLine(Roster[JumperOfPlayer(p)]);
  }

  for (int k = 1; k <= played; ++k) {
    // Competition k sits on row k + 4, under the heading on row 3 and the names on row 4; after
    // competition 3 the rows run from 5 to 7.
    const int y = k + 4;
    SetTextColour(Colour::LightCyan);
    MoveCursor(1, y);
    WriteText(k);
    WriteText(". ");
    // The modulo keeps a stored hill index inside HillTable.
    WriteLine(HillTable[CupStatistics[0][k][kStatisticsHill] % kHills].Name);
    for (int p = 1; p <= n; ++p) {
      const auto* row = CupStatistics[p][k];
      // A win shows white, a lead of the cup blinks.
      SetTextColour(row[kStatisticsPoints] == 30 ? Colour::White : Colour::LightCyan);
      MoveCursor(column(p, 15), y);
      WriteText(static_cast<int>(row[kStatisticsPlace]));
      WriteLine(".");
      MoveCursor(column(p, 19), y);
      WriteLine(static_cast<int>(row[kStatisticsPoints]));
      SetTextColour(row[kStatisticsCupPlace] == 1 ? Colour::BlinkingWhite : Colour::LightCyan);
      MoveCursor(column(p, 24), y);
      WriteText(static_cast<int>(row[kStatisticsCupPlace]));
      WriteLine(".");
    }
  }

  SetTextColour(Colour::White);
  // The separator goes right under the last competition row and the totals below it: after 3
  // competitions, rows 8 and 9.
  MoveCursor(1, played + 5);
  WriteLine(std::string(80, '-'));
  MoveCursor(1, played + 6);
  WriteText(Say("Yhteensä:    "_cp, "Total:"));
  for (int p = 1; p <= n; ++p) {
    // The total's place comes from PlayerRank, not from the per-competition rows.
    SetTextColour(PlayerRank[p] == 1 ? Colour::BlinkingWhite : Colour::White);
    MoveCursor(column(p, 19), played + 6);
    WriteLine(static_cast<int>(CupPoints[JumperOfPlayer(p)]));
    MoveCursor(column(p, 24), played + 6);
    WriteText(static_cast<int>(PlayerRank[p]));
    WriteLine(".");
  }

  EnterContext(Ctx::Statistics);
  return WaitForClosingKey(kStatisticsClosing);
}

}  // namespace hop
