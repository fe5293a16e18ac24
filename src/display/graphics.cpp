// Placeholder: the drawing primitives and the graphics screen land with the graphics work.
#include "display/graphics.h"

namespace hop {
void CloseGraphics() {}
}  // namespace hop
