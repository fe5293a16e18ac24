#include "pcx.h"

namespace hillmaker {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xff);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
}

}  // namespace

std::vector<std::uint8_t> EncodePcx(const Canvas& picture, const std::array<hop::Rgb6, 256>& palette) {
  std::vector<std::uint8_t> out(128, 0);
  out[0] = 10;  // ZSoft
  out[1] = 5;   // version with a 256-colour palette
  out[2] = 1;   // run-length encoded
  out[3] = 8;   // bits per pixel
  Put16(out, 8, kWidth - 1);
  Put16(out, 10, kHeight - 1);
  Put16(out, 12, kWidth);
  Put16(out, 14, kHeight);
  out[65] = 1;             // planes
  Put16(out, 66, kWidth);  // bytes per line
  Put16(out, 68, 1);       // colour palette

  constexpr int kMaxRun = 63;
  const auto& px = picture.Pixels();
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* row = px.data() + y * kWidth;
    for (int x = 0; x < kWidth;) {
      const std::uint8_t v = row[x];
      int run = 1;
      while (x + run < kWidth && run < kMaxRun && row[x + run] == v) ++run;
      // A lone pixel below 192 is its own byte; anything else is a pair.
      if (run == 1 && v < 192) {
        out.push_back(v);
      } else {
        out.push_back(static_cast<std::uint8_t>(192 + run));
        out.push_back(v);
      }
      x += run;
    }
  }
  out.push_back(12);  // palette marker
  for (const hop::Rgb6& c : palette) {
    out.push_back(static_cast<std::uint8_t>(c.r * 4));
    out.push_back(static_cast<std::uint8_t>(c.g * 4));
    out.push_back(static_cast<std::uint8_t>(c.b * 4));
  }
  return out;
}

}  // namespace hillmaker
