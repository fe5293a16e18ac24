#include "host/sdl/renderer_choice.h"

#include <SDL_opengl.h>

#include <string_view>

namespace hop {

namespace {

// OpenGL drawn by a software rasterizer (Mesa's llvmpipe, as in a virtual
// machine, over a remote display or under Xvfb) takes several times as long
// to show a picture as SDL's own software renderer: too long for 70 frames
// a second.
bool DrawsWithSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl"))
    return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  if (!name) return false;
  const std::string_view drawer(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (drawer.find(software) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The window's renderer: the system's own, unless that is OpenGL in software
// and the player has not asked for a renderer (SDL_RENDER_DRIVER).
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && DrawsWithSoftwareOpenGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (!renderer) {
    // Straight into the window system's shared memory, with no OpenGL between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

}  // namespace hop
