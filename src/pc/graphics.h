#pragma once
// The opening and closing of the graphics screen (the drawing on it is in
// pc/primitives.h, the driver's result codes and error texts in
// pc/graphics_driver.h).

namespace hop {

class GraphicsDriver;
GraphicsDriver& HostGraphicsDriver();

struct InputContext;

// Opens the graphics screen through `driver` (returns only with it open)
// and closes it (idempotent; the console keeps its window and colours).
// While it asks for the driver's path, `prompt` is the input context.
void OpenGraphics(GraphicsDriver& driver = HostGraphicsDriver(), const InputContext* prompt = nullptr);
void CloseGraphics();
int DetectDisplay();

}  // namespace hop
