#pragma once
// The drawing primitives over the FrameBuffer. Integer arithmetic only;
// pixels off the screen are not painted.
#include <array>
#include <cstdint>

namespace hop {

extern const std::array<std::int16_t, 360> CosTable;  // cos(i°) × 10000, rounded
extern const std::array<std::int16_t, 360> SinTable;  // sin(i°) × 10000, rounded

void PlotPixel(int x, int y, std::uint8_t colour);
void FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour);
void DrawLine(int x1, int y1, int x2, int y2, int thickness, std::uint8_t colour);
void DrawRay(int x, int y, int length, int angle, int thickness, std::uint8_t colour);

}  // namespace hop
