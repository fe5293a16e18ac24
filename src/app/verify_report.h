#pragma once
// What --verify prints about a replayed run.
#include <cstdio>
#include <string>
#include <vector>

namespace hop {

// Prints one line per jump of the run's claimed events (`events`, the
// trace's JSON lines) and the season's result, then whether they are what
// the replay claims (`claims`). Returns true when they are.
bool ReportVerification(const std::vector<std::string>& claims, const std::vector<std::string>& events,
                        std::FILE* out);

}  // namespace hop
