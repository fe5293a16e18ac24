#pragma once
// Every place where the game waits for input, with the keys it takes there
// and what they do, in Finnish and in English: the table the hosts' key strip
// and the page's buttons are made from. Entering a context only tells the
// hosts; the game's behaviour never depends on it.
#include <span>

#include "pc/input_context.h"

namespace hop {

enum class Ctx {
  MainMenu,
  Registration,
  PracticeHills,
  Settings,
  StartPrompt,
  InRun,
  Flight,
  OutRun,
  AfterPracticeJump,
  AfterCupJump,
  ResultsBoard,
  Standings,
  QuitPrompt,
  Statistics,
  FinalStandings,
  TopTen,
  ErrorScreen,
  DriverPrompt,
  Count,
};

// The whole table, in the order of Ctx.
std::span<const InputContext> InputContexts();
const InputContext& ContextOf(Ctx ctx);
inline void EnterContext(Ctx ctx) { EnterInputContext(ContextOf(ctx)); }

}  // namespace hop
