#include "cup/cup_driver.h"

#include <cstring>
#include <string>

#include "cup/competition.h"
#include "cup/results_board.h"
#include "cup/standings.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "jump/jump.h"
#include "pc/console/console.h"
#include "game/input_contexts.h"

namespace hop {

JumpDriver CupJumpDriver = MakeJump;

namespace {

// Every player jumps once in StartingOrder.
void PlayRound() {
  for (int k = 1; k <= PlayerCount; ++k) CupJumpDriver(StartingOrder[k]);
}

// After Esc on the standings: only exactly "k" or "K" ends the season; the
// answer is left in LastKey as Esc or "0".
void AskWhetherToQuit() {
  MoveCursor(1, 25);
  SetTextColour(Colour::White);
  SetBackColour(Colour::Cyan);
  WriteText(kQuitPrompt);
  EnterContext(Ctx::QuitPrompt);
  const std::string answer = ReadLine(255);
  LastKey = (answer == "k" || answer == "K") ? kKeyEsc : '0';
}

}  // namespace

void RunCup() {
  CompetitionNumber = 0;
  for (int j = 1; j <= kJumpers; ++j) CupPoints[j] = 0;
  std::memset(CupStatistics, 0, sizeof CupStatistics);
  PracticeMode = 0;

  do {
    ++CompetitionNumber;
    SetUpCompetition();

    // The trial round: unscored, and only when the settings ask for it.
    RoundNumber = -1;
    SetStartingOrder();
    if (Settings.TrialRound) PlayRound();

    // The computer jumpers' scores are drawn before the players jump.
    RoundNumber = 1;
    ScoreComputerJumpers();
    SetStartingOrder();
    PlayRound();
    SortResults();

    RoundNumber = 2;
    ScoreComputerJumpers();
    SetStartingOrder();
    PlayRound();
    for (int j = 1; j <= kJumpers; ++j) ResultsOrder[j] = 0;
    SortResults();

    AwardCupPoints();
    if (LastKey == kKeyEsc) AskWhetherToQuit();
  } while (CompetitionNumber != kCupCompetitions && LastKey != kKeyEsc);
}

}  // namespace hop
