#pragma once
// The hill pictures: "screen00.pcx" … "screen14.pcx" in the game directory.
#include <string>

namespace hop {

std::string PictureFileName(int hillIndex);
// Reads the picture of HillIndex into the FrameBuffer and its colours into
// the Palette.
void LoadHillPicture();

}  // namespace hop
