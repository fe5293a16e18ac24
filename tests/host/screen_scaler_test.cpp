#include "host/sdl/screen_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace hop {
namespace {

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x7F7F7F, kRed = 0xFF0000;
constexpr std::uint32_t kUntouched = 0xAB000000;

RenderedImage Image(int width, int height, const std::vector<std::uint32_t>& dots) {
  RenderedImage img{width, height, {}};
  for (std::uint32_t d : dots)
    img.rgb.insert(img.rgb.end(), {std::uint8_t(d >> 16), std::uint8_t(d >> 8), std::uint8_t(d)});
  return img;
}

// The area scaled into a buffer whose rows are two dots wider than the area:
// what lies beyond the area must stay untouched.
std::vector<std::uint32_t> Scaled(ScreenScaler& scaler, const RenderedImage& img, int width, int height) {
  const int pitch = width + 2;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * height), kUntouched);
  scaler.Scale(img, out.data(), pitch, width, height);
  std::vector<std::uint32_t> area;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < pitch; ++x) {
      const std::uint32_t dot = out[static_cast<std::size_t>(y * pitch + x)];
      if (x < width) {
        area.push_back(dot);
      } else {
        EXPECT_EQ(kUntouched, dot) << "beyond the area at " << x << "," << y;
      }
    }
  }
  return area;
}

// Every dot keeps its size: whole multiples copy dots, other sizes enlarge
// to the next whole multiple and blend only where two dots meet.
TEST(ScreenScalerTest, DotsKeepTheirSizeAndOnlyTheirEdgesBlend) {
  struct Case {
    int fromW, fromH;
    std::vector<std::uint32_t> from;
    int toW, toH;
    std::vector<std::uint32_t> to;
  };
  const Case cases[] = {
      {2, 1, {kBlack, kWhite}, 6, 1, {kBlack, kBlack, kBlack, kWhite, kWhite, kWhite}},
      {2, 1, {kBlack, kWhite}, 5, 1, {kBlack, kBlack, kGrey, kWhite, kWhite}},
      {1, 2, {kBlack, kWhite}, 1, 5, {kBlack, kBlack, kGrey, kWhite, kWhite}},
      {2, 2, {kRed, kBlack, kBlack, kWhite}, 3, 3,
       {kRed, 0x7F0000, kBlack, 0x7F0000, 0x7F3F3F, kGrey, kBlack, kGrey, kWhite}},
      {3, 1, {kBlack, kWhite, kBlack}, 2, 1, {0x3F3F3F, 0x3F3F3F}},  // smaller: smoothed
  };
  for (const Case& c : cases) {
    ScreenScaler scaler;
    EXPECT_EQ(c.to, Scaled(scaler, Image(c.fromW, c.fromH, c.from), c.toW, c.toH))
        << c.fromW << "x" << c.fromH << " to " << c.toW << "x" << c.toH;
  }
}

// One scaler serves pictures of both screens and any window in turn.
TEST(ScreenScalerTest, FollowsChangesOfPictureAndArea) {
  ScreenScaler scaler;
  EXPECT_EQ((std::vector<std::uint32_t>{kBlack, kBlack, kGrey, kWhite, kWhite}),
            Scaled(scaler, Image(2, 1, {kBlack, kWhite}), 5, 1));
  EXPECT_EQ((std::vector<std::uint32_t>{kRed, kRed, kWhite, kWhite}),
            Scaled(scaler, Image(2, 1, {kRed, kWhite}), 4, 1));
  EXPECT_EQ((std::vector<std::uint32_t>{kWhite, kWhite, kRed, kRed}),
            Scaled(scaler, Image(1, 2, {kWhite, kRed}), 1, 4));
}

}  // namespace
}  // namespace hop
