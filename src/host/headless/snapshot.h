#pragma once
// Snapshots of the screen (doc/command-line.md, "Snapshots"): NNNN.txt,
// NNNN.attr, NNNN.png and a line of index.tsv.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace hop {

struct ScreenText {
  bool graphics = false;  // the graphics screen is open
  std::string text;       // 25 lines of 80 (or 40) characters, UTF-8, each ended by LF
  std::string attr;       // 25 lines of 160 (or 80) lower-case hex digits, each ended by LF
};

// What the screen shows now, as the .txt and .attr files hold it.
ScreenText CurrentScreenText();

// The text console's non-blank lines (whatever the graphics screen shows),
// UTF-8, trailing blanks trimmed, each ended by LF: what a DOS prompt keeps.
std::string FinalTextScreenLines();

// Writes snapshot `number` (from 1) into `dir` and appends its index.tsv
// line. reason: "key" or "exit". Returns false (after writing what it could)
// when a file cannot be written.
bool WriteSnapshot(const std::filesystem::path& dir, int number, std::int64_t retrace,
                   std::string_view reason);

}  // namespace hop
