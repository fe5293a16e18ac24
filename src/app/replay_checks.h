#pragma once
// What --verify checks of a replay besides its claimed events, and says of
// it: the order of its lines, the start it plays from, how it ended.
//
// The order of a replay's lines. A replay is read by people and verified by
// machines, so every line that decides the play stands where it is looked
// for: the header (format, version, date, seed, testing aid, the starting
// save file, the data digests) once each, before the first key; the claims
// after it; the claim of how the session ended last, once.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/replay.h"
#include "pc/exit.h"

namespace hop {

// What is wrong with the order of `text`'s lines, one line naming the
// offending one; none when nothing is.
std::optional<std::string> CheckReplayLines(std::string_view text);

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

}  // namespace hop
