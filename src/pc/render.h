#pragma once
// What a person sees: the text console drawn with its code page 437 font, or
// the 320×200 graphics screen in its palette's colours, as 8-bit RGB pixels.
// Both hosts use it: the window shows it, the headless snapshots save it.
#include <cstdint>
#include <vector>

namespace hop {

struct RenderedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width × height × 3, row after row
};

// blinkVisible: the blinking characters' visible phase; cursorVisible: draw
// the text cursor (during line input).
RenderedImage RenderScreen(bool blinkVisible, bool cursorVisible);

// Draws again only text rows first..last (1-based) of a text screen's
// picture, as RenderScreen would; returns the height of a text row in
// dots (0, drawing nothing, when `image` is no text screen's picture).
int RenderTextRows(RenderedImage& image, int first, int last, bool blinkVisible, bool cursorVisible);

}  // namespace hop
