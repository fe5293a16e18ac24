#pragma once
// Paints a hill's description into a picture and its palette.
#include <array>

#include "canvas.h"
#include "description.h"
#include "hill_place.h"

namespace hillmaker {

struct PaintedHill {
  explicit PaintedHill(const HillPlace& p) : place(p) {}
  HillPlace place;
  Canvas picture;
  std::array<hop::Rgb6, 256> palette{};
  // The snow surface the description asked for: its top row in each column,
  // -1 left of where it starts.
  std::array<int, kWidth> surface{};
};

// Throws DescriptionError for a description it cannot paint.
PaintedHill PaintHill(const Description& description, const HillPlace& place);

}  // namespace hillmaker
