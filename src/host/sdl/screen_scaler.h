#pragma once
// The emulated screen enlarged to an area of the window the way the graphics
// card does it for the window: by whole dots to just above the area, then
// smoothed down to it, so that every dot keeps its size and only the edges
// between dots blend. Done here, in one pass, where there is no graphics
// card to do it.
#include <cstdint>
#include <utility>
#include <vector>

#include "pc/render.h"

namespace hop {

class ScreenScaler {
 public:
  // Fills a width × height area of 0x00RRGGBB dots, whose rows begin
  // `pitch` dots apart, with `image`.
  void Scale(const RenderedImage& image, std::uint32_t* out, int pitch, int width, int height) {
    Scale(image, out, pitch, width, height, 0, height);
  }
  // The same, for output rows first..last-1 only; `out` points at row first.
  void Scale(const RenderedImage& image, std::uint32_t* out, int pitch, int width, int height, int first,
             int last);
  // The output rows [first, last) that source rows [from, to) show in.
  std::pair<int, int> RowsShowing(const RenderedImage& image, int width, int height, int from, int to);

 private:
  // An enlarged dot: source dot a, blended with b at weight w/256.
  struct Tap {
    int a, b, w;
  };
  static std::vector<Tap> Taps(int from, int to);
  // Source row `row`, enlarged across, into one of the two rows kept.
  const std::vector<std::uint32_t>& Row(const RenderedImage& image, int row);
  void Configure(const RenderedImage& image, int width, int height);

  int fromWidth_ = 0, fromHeight_ = 0, toWidth_ = 0, toHeight_ = 0;
  std::vector<Tap> columns_, rows_;
  std::vector<std::uint32_t> source_;  // one source row as dots
  std::vector<std::uint32_t> kept_[2];
  int keptRow_[2] = {-1, -1};
  int next_ = 0;  // the kept row to replace next
};

}  // namespace hop
