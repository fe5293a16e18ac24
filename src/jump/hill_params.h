#pragma once
// The jump's world and the hills it is played on. The world has x to the
// right and y downward in world units: x = 0 is the take-off edge, y = 0 the
// level of the in-run. A world unit is ScreenScale pixels; each hill's
// offsets place the world on its picture.
//
// The picture is the world: colour 0 is sky, 11 the snow of the landing
// slope and out-run, 6 the K-point line (ground just like 11), 12 the trail,
// 1 and 15 the frame of the result panel.
#include <array>
#include <cstdint>

#include "game/game_data.h"
#include "pc/vga/vga.h"

namespace hop {

constexpr std::uint8_t kSkyColour = 0;
constexpr std::uint8_t kSnowColour = 11;
constexpr std::uint8_t kKLineColour = 6;
constexpr std::uint8_t kTrailColour = 12;

struct HillParameters {
  std::int16_t OffsetX, OffsetY;        // pixels; OffsetY is subtracted from screen y
  double DistanceFactor;                // one world unit is 1.5 × DistanceFactor metres
  double BaseSpeed;                     // starting SpeedFactor
  double BaseSink;                      // starting SinkFactor
  std::int16_t ExtraRunUp;              // in-run world units before x = −30
  std::int16_t StartTextX, StartTextY;  // pixel position of "Liikkeelle..." (multiples of 8)
  std::array<std::int16_t, 4> KLine;    // x1, y1, x2, y2 in pixels
  Rgb6 SkyColour;                       // palette entry 0, 6-bit levels
};

// clang-format off
inline constexpr std::array<HillParameters, kHills> HillParams = {{
  // hill  K     OffsetX OffsetY DistanceFactor BaseSpeed BaseSink ExtraRunUp StartText   KLine                  SkyColour
  /*  0  121 */ {   0,      0,    1.0,          54,       1.0,      0,       112, 32,  {233, 174, 229, 177}, { 4,  4, 38}},
  /*  1   90 */ {   8,      0,    1.0,          44,       1.1,     10,        72, 24,  {187, 139, 184, 142}, { 4,  4, 18}},
  /*  2  181 */ {   0,     12,    1.3,          66,       1.0,      0,       112, 16,  {271, 166, 267, 169}, { 4,  4, 23}},
  /*  3  145 */ {   6,      4,    1.2,          57,       0.972,    0,       112, 24,  {246, 155, 243, 158}, { 4, 14, 23}},
  /*  4  130 */ {  19,      9,    1.18,         56,       1.21,     0,        96, 16,  {235, 152, 232, 155}, {15,  0, 15}},
  /*  5  165 */ {   0,     -7,    1.3,          66,       0.91,     0,        88, 32,  {265, 152, 261, 155}, { 4,  4, 23}},
  /*  6   78 */ {  13,    -29,    0.95,         44,       0.95,    10,        72, 24,  {191, 142, 188, 145}, { 4,  4, 18}},
  /*  7  110 */ {  -8,     -9,    1.02,         48,       0.77,     0,       112, 32,  {213, 154, 210, 157}, {18,  0, 18}},
  /*  8  125 */ {  -1,     -3,    1.12,         53,       0.91,     0,        64, 24,  {224, 154, 221, 157}, { 1,  0,  1}},
  /*  9   70 */ {  17,    -21,    0.95,         32,       0.96,    10,        48, 32,  {167, 145, 164, 148}, { 0, 20, 10}},
  /* 10  176 */ {  18,      8,    1.38,         63,       1.11,     0,       112, 16,  {268, 160, 264, 163}, {20, 20, 20}},
  /* 11  101 */ {  10,     -2,    0.975,        48,       1.0,      0,       112, 32,  {213, 154, 210, 157}, {23,  0, 10}},
  /* 12   86 */ {  13,     -6,    0.938,        50,       1.1,      0,        96, 32,  {207, 132, 204, 135}, {10,  5, 25}},
  /* 13  136 */ {  -1,     -1,    1.16,         56,       0.944,    0,        64, 24,  {235, 151, 231, 154}, {22, 14,  6}},
  /* 14  150 */ {  26,      7,    1.32,         52,       0.98,     0,       104, 24,  {247, 152, 244, 155}, { 4,  4, 23}},
}};
// clang-format on

// Puts the hill of HillIndex into force for the jump: its K-point, offsets,
// distance factor, in-run and start-prompt place, SpeedFactor := BaseSpeed,
// SinkFactor := BaseSink; draws the K-line (brush 2, colour 6) and paints
// the sky (palette entry 0). Called after LoadHillPicture.
void PrepareHill();

// A real as the game turns it into an integer: to the nearest, halves away
// from zero. Values beyond the range of int are held at its ends.
int RoundToInt(double value);

// The sine of an angle in degrees, the same to the bit on every machine.
double SinDegrees(double degrees);

// A pixel position, in full integers: comparisons with the screen's limits
// see the whole value, however far off the screen the jumper is.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// Where the jumper of Jump is on the screen:
// FootPoint, one pixel below the ski tail, is probed for the ground;
// FigureAnchor is where the figure is drawn; TrailPoint is the trail pixel.
ScreenPoint FootPoint();
ScreenPoint FigureAnchor();
ScreenPoint TrailPoint();

}  // namespace hop
