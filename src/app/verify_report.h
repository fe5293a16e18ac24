#pragma once
// What --verify prints about a replayed run: the start it plays from, its
// jumps and season, how it ended, and whether that is what the replay
// claims. Everything taken from the replay is shown so that it cannot act
// on the terminal.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/replay.h"
#include "pc/exit.h"

namespace hop {

// Lines for people about the start the replay plays from: its seed, a
// testing aid in force (said plainly: such a run is no real season), and
// the top ten and hill records of the save file it starts with.
std::string DescribeReplayStart(const ReplayHeader& header);

// Says on `out` how the replayed run ended, and whether that is how the
// recorded session ended (`claimed`, its exit status). A replay without the
// claim (kept while its session still ran, or from before the claim) must
// have played its keys to their end with no error. Returns true when it
// ended as it should.
bool ReportEnding(std::optional<int> claimed, const ProgramExit& ended, std::FILE* out);

// Prints the start the replay plays from (DescribeReplayStart), one line
// per jump of the run's claimed events (`events`, the trace's JSON lines)
// and the season's result, how the run ended (ReportEnding), then whether
// all that is what the replay claims. Returns true when it is.
bool ReportVerification(const Replay& replay, const std::vector<std::string>& events, const ProgramExit& ended,
                        std::FILE* out);

}  // namespace hop
