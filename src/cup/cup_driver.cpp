#include "cup/cup_driver.h"

#include <cstring>
#include <string>

#include "cup/competition.h"
#include "cup/results_board.h"
#include "cup/standings.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "pc/console/console.h"
#include "game/input_contexts.h"

namespace hop {

namespace {

// Every player jumps once in StartingOrder.
void PlayRound(JumpDriver jump) {
  for (int k = 1; k <= PlayerCount; ++k) jump(StartingOrder[k]);
}

// After Esc on the standings: only exactly "k" or "K" ends the season; the
// answer comes back as Esc or "0".
std::uint8_t AskWhetherToQuit() {
  MoveCursor(1, 25);
  SetTextColour(Colour::White);
  SetBackColour(Colour::Cyan);
  WriteText(kQuitPrompt);
  EnterContext(Ctx::QuitPrompt);
  const std::string answer = ReadLine(255);
  return (answer == "k" || answer == "K") ? kKeyEsc : '0';
}

}  // namespace

std::uint8_t RunCup(JumpDriver jump) {
  CompetitionNumber = 0;
  for (int j = 1; j <= kJumpers; ++j) CupPoints[j] = 0;
  std::memset(CupStatistics, 0, sizeof CupStatistics);
  PracticeMode = 0;

  std::uint8_t key = 0;
  do {
    ++CompetitionNumber;
    SetUpCompetition();

    // The trial round: unscored, and only when the settings ask for it.
    RoundNumber = -1;
    SetStartingOrder();
    if (Settings.TrialRound) PlayRound(jump);

    // The computer jumpers' scores are drawn before the players jump.
    RoundNumber = 1;
    ScoreComputerJumpers();
    SetStartingOrder();
    PlayRound(jump);
    SortResults();

    RoundNumber = 2;
    ScoreComputerJumpers();
    SetStartingOrder();
    PlayRound(jump);
    for (int j = 1; j <= kJumpers; ++j) ResultsOrder[j] = 0;
    SortResults();

    key = AwardCupPoints();
    if (key == kKeyEsc) key = AskWhetherToQuit();
  } while (CompetitionNumber != kCupCompetitions && key != kKeyEsc);
  return key;
}

}  // namespace hop
