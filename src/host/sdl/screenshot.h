#pragma once
// The window's screenshots (F12): the emulated screen at its own resolution
// enlarged by a whole number, as a PNG file.
#include <filesystem>
#include <optional>

#include "pc/render.h"

namespace hop {

// `picture` with every dot made factor × factor dots.
RenderedImage EnlargeWhole(const RenderedImage& picture, int factor);

// Where screenshots go: $XDG_PICTURES_DIR (an absolute one), else the
// player's game folder (never a replay's scratch copy of it).
std::filesystem::path ScreenshotFolder(const std::filesystem::path& gameFolder);

// Writes the picture enlarged `factor` times under a new name
// (hoplaus-DATE-TIME.png, or -2, -3 … after it; never over another file
// nor through a link) in `folder` and tells
// on stderr in one line where it went, or that it could not be written.
// Returns the file written.
std::optional<std::filesystem::path> SaveScreenshot(const RenderedImage& picture, int factor,
                                                     const std::filesystem::path& folder);

}  // namespace hop
