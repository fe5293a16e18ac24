#pragma once
// The renderer the window draws with: the system's own, but SDL's software
// renderer where OpenGL is itself drawn in software (a virtual machine,
// Xvfb), which is several times faster there. SDL_RENDER_DRIVER chooses one
// by hand.
#include <SDL.h>

namespace hop {

// The window's renderer; null when none can be made.
SDL_Renderer* CreateRenderer(SDL_Window* window);
// It is SDL's software renderer, which the window feeds enlarged pictures.
bool IsSoftwareRenderer(SDL_Renderer* renderer);

}  // namespace hop
