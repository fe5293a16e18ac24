#include "pc/vga/vga.h"

#include "pc/host.h"

namespace hop {

namespace {
VgaDevice gVga;
}

VgaDevice& Vga() { return gVga; }

void ResetVgaDevice() { gVga = VgaDevice{}; }

std::uint8_t ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return gVga.frameBuffer[static_cast<std::size_t>(y * kScreenWidth + x)];
}

void SetPaletteEntries(int first, std::span<const Rgb6> triples) {
  for (std::size_t i = 0; i < triples.size(); ++i) {
    const std::size_t entry = static_cast<std::size_t>(first) + i;
    if (entry >= gVga.palette.size()) break;
    const Rgb6 t = triples[i];
    gVga.palette[entry] = Rgb6{static_cast<std::uint8_t>(t.r & 63), static_cast<std::uint8_t>(t.g & 63),
                               static_cast<std::uint8_t>(t.b & 63)};
  }
}

// One retrace serves two calls: a frame that waits before erasing and again
// before drawing takes exactly one retrace. A game that falls behind is
// served the latest retrace begun; missed ones are not made up. The host
// learns which calls begin a frame, where the picture is whole.
void WaitRetrace() {
  Host& host = CurrentHost();
  const std::int64_t now = host.RetraceCount();
  if (now != gVga.servedRetrace) {
    gVga.servedRetrace = now;
    gVga.servedCalls = 1;
  } else if (gVga.servedCalls < 2) {
    ++gVga.servedCalls;
  } else {
    host.WaitUntilRetrace(now + 1);
    gVga.servedRetrace = host.RetraceCount();
    gVga.servedCalls = 1;
  }
  const bool frameStart = !gVga.midFrame;
  gVga.midFrame = frameStart;
  host.RetraceServed(frameStart);
}

}  // namespace hop
