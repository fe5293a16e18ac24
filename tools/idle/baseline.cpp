// A bare SDL window that clears and presents its whole picture as often as
// the game's cursor blinks, and does nothing else: what the window system
// charges for showing a picture, with no game in it.
//   idle-baseline [WIDTH HEIGHT [PRESENTS_A_SECOND]]
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 960;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  const int perSecond = argc > 3 ? std::atoi(argv[3]) : 4;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("idle baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) return 1;
  Uint32 next = SDL_GetTicks();
  for (bool on = true;; on = !on) {
    SDL_SetRenderDrawColor(renderer, on ? 170 : 0, on ? 170 : 0, on ? 170 : 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    next += 1000 / perSecond;
    for (;;) {
      const Sint32 left = static_cast<Sint32>(next - SDL_GetTicks());
      if (left <= 0) break;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, left) && e.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
    }
  }
}
