/*
 * Turns palette-indexed screens into 8-bit RGB images and PNG files: Screenshot enlarges one
 * screen by repeating pixels, ContactSheet tiles such images in a grid sized from the first one,
 * and WritePng hands an image to the shared PNG writer.
 */
#include "preview.h"

#include <algorithm>

#include "app/png_file.h"

namespace hillmaker {

namespace {
// Maps 0..63 onto 0..255 with integer division: 63 gives 255 and 32 gives 129.
std::uint8_t Level8(std::uint8_t level6) { return static_cast<std::uint8_t>(level6 * 255 / 63); }
}  // namespace

Rgb8Image Screenshot(const std::array<std::uint8_t, kWidth * kHeight>& pixels,
                     const std::array<hop::Rgb6, 256>& palette, int scale) {
  Rgb8Image image{kWidth * scale, kHeight * scale, {}};
  image.rgb.resize(static_cast<std::size_t>(image.width * image.height * 3));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // Each source pixel fills a scale×scale block: with scale 2, output x 5 reads source x 2.
      const hop::Rgb6 c = palette[pixels[static_cast<std::size_t>((y / scale) * kWidth + x / scale)]];
      std::uint8_t* out = &image.rgb[static_cast<std::size_t>((y * image.width + x) * 3)];
      out[0] = Level8(c.r);
      out[1] = Level8(c.g);
      out[2] = Level8(c.b);
    }
  return image;
}

Rgb8Image ContactSheet(const std::vector<Rgb8Image>& pictures, int columns) {
  constexpr int kGap = 6;
  if (pictures.empty()) return {};
  const int w = pictures.front().width, h = pictures.front().height;
  // Rows round up: 15 pictures in 4 columns need 4 rows.
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  Rgb8Image sheet{columns * (w + kGap) + kGap, rows * (h + kGap) + kGap, {}};
  // Gaps and empty cells stay dark grey, level 40 in each channel.
  sheet.rgb.assign(static_cast<std::size_t>(sheet.width * sheet.height * 3), 40);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int ox = kGap + static_cast<int>(i) % columns * (w + kGap);
    const int oy = kGap + static_cast<int>(i) / columns * (h + kGap);
    for (int y = 0; y < h; ++y)
      std::copy_n(&pictures[i].rgb[static_cast<std::size_t>(y * w * 3)], w * 3,
                  &sheet.rgb[static_cast<std::size_t>(((oy + y) * sheet.width + ox) * 3)]);
  }
  return sheet;
}

bool WritePng(const std::filesystem::path& file, const Rgb8Image& image) {
  return hop::WritePng(file, image.width, image.height, image.rgb.data());
}

}  // namespace hillmaker
