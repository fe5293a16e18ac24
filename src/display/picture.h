#pragma once
// The hill pictures: "screen00.pcx" … "screen14.pcx" in the game directory.
#include <cstdint>
#include <span>
#include <string>

namespace hop {

std::string PictureFileName(int hillIndex);
// Reads the picture of HillIndex into the FrameBuffer and its colours into
// the Palette.
void LoadHillPicture();
// Decodes a picture file's bytes into the FrameBuffer and the Palette.
void DecodeHillPicture(std::span<const std::uint8_t> file);

}  // namespace hop
