#pragma once
// The VGA's 320×200, 256-colour screen: a byte per pixel (a palette index)
// and a palette of 6-bit red, green and blue levels, and the retrace.
#include <array>
#include <cstdint>
#include <span>

#include "pc/vga/colours.h"

namespace hop {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

struct VgaDevice {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> frameBuffer{};
  std::array<Rgb6, 256> palette{};
  bool open = false;  // the graphics screen is shown instead of the text console
  // The retrace served last and how many WaitRetrace calls it has served.
  std::int64_t servedRetrace = -1;
  int servedCalls = 0;
  // Between the two WaitRetrace calls of a frame. Counted apart from the
  // retraces: a game that falls behind mid-frame is served a new retrace
  // by the second call of its frame.
  bool midFrame = false;
};

VgaDevice& Vga();
void ResetVgaDevice();

inline std::uint8_t* FrameBuffer() { return Vga().frameBuffer.data(); }

// The palette index of pixel (x, y); a point off the screen reads as 0.
std::uint8_t ReadPixel(int x, int y);
// Entries first, first + 1, … receive the triples in order.
void SetPaletteEntries(int first, std::span<const Rgb6> triples);
// The standard VGA 256-colour palette that opening the screen gives.
const std::array<Rgb6, 256>& StandardVgaPalette();

// Returns as soon as the display is in a retrace; one retrace serves two
// calls, a third waits for the next retrace.
void WaitRetrace();

}  // namespace hop
