#pragma once
// The hill pictures: "screen00.pcx" … "screen14.pcx" in the game directory.
#include <string>

namespace hop {

std::string PictureFileName(int hillIndex);
// Reads hill's picture (0 … 14) into the FrameBuffer and its colours into
// the Palette, through the PictureBuffer. A missing picture ends the program
// with its own message.
void LoadHillPicture(int hill);

}  // namespace hop
