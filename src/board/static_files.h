#pragma once
// The browser build of the game (the folder scripts/build-web writes),
// served by the board under /play/: each file with its type, its .br or .gz
// form to a browser that takes that encoding, and nothing outside the folder.
#include <filesystem>
#include <string_view>

#include "board/answers.h"

namespace hop::board {

// The file at `path` (what follows /play/, as the server decoded it) in
// `root`, for a browser that sent `acceptEncoding` (empty: none). A name
// with a "..", "." or hidden part, or one that leads outside `root` (a
// link), is 404, as is anything but a regular file.
Answer StaticFile(const std::filesystem::path& root, std::string_view path, std::string_view acceptEncoding);

}  // namespace hop::board
