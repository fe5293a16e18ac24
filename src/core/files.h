#pragma once
// The game directory: where topten.ski, sini.txt and the hill pictures are
// read from and the save file is written to.
#include <filesystem>
#include <string_view>

namespace hop {

void SetGameDirectory(const std::filesystem::path& dir);
const std::filesystem::path& GameDirectory();
// The path of one of the game's files in the game directory.
std::filesystem::path GameFile(std::string_view name);

}  // namespace hop
