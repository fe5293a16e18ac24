// TEMPORARY placeholder until the window host's renderer lands (owned by the
// window helper, who replaces this file): a black picture of the right size.
#include "display/render.h"

#include "display/vga/vga.h"

namespace hop {

RenderedImage RenderScreen(bool /*blinkVisible*/, bool /*cursorVisible*/) {
  RenderedImage image;
  if (Vga().open) {
    image.width = kScreenWidth;
    image.height = kScreenHeight;
  } else {
    image.width = 640;
    image.height = 400;
  }
  image.rgb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3, 0);
  return image;
}

}  // namespace hop
