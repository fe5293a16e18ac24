#pragma once
// The jumper figure.
#include <cstdint>

#include "jump/hill_params.h"

namespace hop {

constexpr std::uint8_t kSkisLevel = 0;
constexpr std::uint8_t kSkisOnSlope = 1;

// The figure at its anchor on the screen: the body leaning bodyAngle degrees
// above the horizontal; on the slope (kSkisOnSlope) the skis lie at
// slopeAngle. visible 0 erases (paints colour 0), anything else draws.
void DrawJumper(ScreenPoint anchor, double bodyAngle, double slopeAngle, std::uint8_t posture,
                std::uint8_t visible);
// The jumper of the jump in progress, at its FigureAnchor.
void DrawJumper(std::uint8_t visible, std::uint8_t posture);

}  // namespace hop
