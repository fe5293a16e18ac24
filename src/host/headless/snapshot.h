#pragma once
// Snapshots of the screen (doc/command-line.md, "Snapshots"): NNNN.txt,
// NNNN.attr, NNNN.png and a line of index.tsv.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace hop {

// Writes snapshot `number` (from 1) into `dir` and appends its index.tsv
// line. reason: "key" or "exit". Returns false (after writing what it could)
// when a file cannot be written.
bool WriteSnapshot(const std::filesystem::path& dir, int number, std::int64_t retrace,
                   std::string_view reason);

}  // namespace hop
