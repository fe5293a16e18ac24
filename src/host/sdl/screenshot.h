#pragma once
// The window's screenshots (F12): the emulated screen at its own resolution
// enlarged by a whole number, as a PNG file.
#include <filesystem>
#include <optional>

#include "pc/render.h"

namespace hop {

// `picture` with every dot made factor × factor dots.
RenderedImage EnlargeWhole(const RenderedImage& picture, int factor);

// Where screenshots go: $XDG_PICTURES_DIR (an absolute one), else the game
// directory.
std::filesystem::path ScreenshotFolder();

// Writes the picture enlarged `factor` times under a new name
// (hoplaus-DATE-TIME.png, never over another file) in `folder` and tells
// on stderr in one line where it went, or that it could not be written.
// Returns the file written.
std::optional<std::filesystem::path> SaveScreenshot(const RenderedImage& picture, int factor,
                                                     const std::filesystem::path& folder);

}  // namespace hop
