#pragma once
// Pictures of the screen as PNG files: the headless snapshots and the
// window's screenshots write them with this one writer.
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace hop {

// Writes an 8-bit RGB picture (width × height × 3 bytes, row after row) as a
// PNG file; false on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb);
// The same into a file already open for writing, which it closes.
bool WritePng(std::FILE* fp, int width, int height, const std::uint8_t* rgb);

}  // namespace hop
