/*
 * Scales an RGB image to a width × height area of packed dots using one tap table per axis, built
 * by Taps: each output column or row names one or two source indices and a blend weight. Configure
 * rebuilds the tables and buffers only when a size changes. Scale walks the output rows, gets each
 * source row it needs enlarged across by Row, then copies it or blends two vertically. Row keeps
 * the last two rows it made, so a source row shared by neighbouring output rows is enlarged once.
 * RowsShowing reads the same row taps to find which output rows a span of source rows reaches.
 */
#include "host/sdl/screen_scaler.h"

#include <algorithm>
#include <cstring>

namespace hop {

namespace {

// a and b blended, b weighing w/256, each colour on its own.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int w) {
  // Red and blue share one multiply because they sit 16 bits apart; since u + v = 256, each
  // weighted channel stays below the next channel's bits, and the masks drop the fraction bits
  // that the upper channel shifts down.
  const auto v = static_cast<std::uint32_t>(w), u = 256 - v;
  const std::uint32_t redBlue = ((a & 0xFF00FF) * u + (b & 0xFF00FF) * v) >> 8;
  const std::uint32_t green = ((a & 0x00FF00) * u + (b & 0x00FF00) * v) >> 8;
  return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

}  // namespace

// The source enlarged k times (k whole, the least that reaches `to`) has
// `large` dots; output dot x samples it at (x + ½)·large/to − ½ between two
// neighbours. Neighbours that are copies of one source dot need no blend.
std::vector<ScreenScaler::Tap> ScreenScaler::Taps(int from, int to) {
  // k is to/from rounded up, at least 1: for example, from 320 and to 800 give k = 3 and large =
  // 960.
  const long k = std::max(1, (to + from - 1) / from);
  const long large = from * k;
  std::vector<Tap> taps(static_cast<std::size_t>(to));
  for (int x = 0; x < to; ++x) {
    // In units of 1/(2·to) large dots, and never below 0, since large ≥ to
    // or k = 1.
    const long at = (2L * x + 1) * large - to;
    const long i = at / (2L * to), rest = at % (2L * to);
    // Clamped to the last large dot, so the final outputs never read past the end.
    const long first = std::min(i, large - 1), second = std::min(i + 1, large - 1);
    Tap& t = taps[static_cast<std::size_t>(x)];
    t.a = static_cast<int>(first / k);
    t.b = static_cast<int>(second / k);
    // The weight is rest/(2·to) of 256, rounded to nearest. With 320 to 800: x = 2 gives at =
    // 4000, i = 2, rest = 800, so a = 0, b = 1 and w = 128; x = 1 gives large dots 1 and 2, both
    // copies of source dot 0, so w = 0.
    t.w = t.a == t.b ? 0 : static_cast<int>((256 * rest + to) / (2L * to));
  }
  return taps;
}

const std::vector<std::uint32_t>& ScreenScaler::Row(const RenderedImage& image, int row) {
  for (int k = 0; k < 2; ++k)
    if (keptRow_[k] == row) {
      next_ = 1 - k;
      return kept_[k];
    }
  // Unpacks the row's RGB bytes into 0x00RRGGBB dots.
  const std::uint8_t* p = image.rgb.data() + static_cast<std::size_t>(row) * image.width * 3;
  for (std::uint32_t& dot : source_) {
    dot = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    p += 3;
  }
  std::vector<std::uint32_t>& out = kept_[next_];
  for (std::size_t x = 0; x < out.size(); ++x) {
    const Tap& t = columns_[x];
    out[x] = t.w == 0 ? source_[t.a] : Blend(source_[t.a], source_[t.b], t.w);
  }
  keptRow_[next_] = row;
  next_ = 1 - next_;
  return out;
}

void ScreenScaler::Configure(const RenderedImage& image, int width, int height) {
  // Taps and buffers depend only on the four sizes, so an unchanged size keeps them.
  if (image.width != fromWidth_ || image.height != fromHeight_ || width != toWidth_ || height != toHeight_) {
    fromWidth_ = image.width;
    fromHeight_ = image.height;
    toWidth_ = width;
    toHeight_ = height;
    columns_ = Taps(fromWidth_, toWidth_);
    rows_ = Taps(fromHeight_, toHeight_);
    source_.resize(static_cast<std::size_t>(fromWidth_));
    for (auto& row : kept_) row.resize(static_cast<std::size_t>(toWidth_));
  }
}

std::pair<int, int> ScreenScaler::RowsShowing(const RenderedImage& image, int width, int height, int from,
                                              int to) {
  // Any empty size gives the empty range.
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return {0, 0};
  Configure(image, width, height);
  int first = height, last = 0;
  for (int y = 0; y < height; ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    // A row counts if its main tap lies in the span, or if its second tap does and carries real
    // weight.
    if ((t.a >= from && t.a < to) || (t.w != 0 && t.b >= from && t.b < to)) {
      first = std::min(first, y);
      last = y + 1;
    }
  }
  return first < last ? std::pair{first, last} : std::pair{0, 0};
}

void ScreenScaler::Scale(const RenderedImage& image, std::uint32_t* out, int pitch, int width, int height,
                         int first, int last) {
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return;
  Configure(image, width, height);
  // The kept rows hold the previous picture's dots even when the sizes match, so they are
  // forgotten.
  keptRow_[0] = keptRow_[1] = -1;  // a new picture
  for (int y = std::max(0, first); y < std::min(height, last); ++y, out += pitch) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    const std::vector<std::uint32_t>& upper = Row(image, t.a);
    if (t.w == 0) {
      std::memcpy(out, upper.data(), upper.size() * sizeof upper[0]);
      continue;
    }
    // Fetching `upper` left next_ on the other slot, so making `lower` never overwrites the row
    // `upper` refers to.
    const std::vector<std::uint32_t>& lower = Row(image, t.b);
    for (std::size_t x = 0; x < upper.size(); ++x) out[x] = Blend(upper[x], lower[x], t.w);
  }
}

}  // namespace hop
