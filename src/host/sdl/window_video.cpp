#include "host/sdl/window_video.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/sdl/coach_strip.h"
#include "host/sdl/renderer_choice.h"

namespace hop {

SDL_Texture* WindowVideo::SizedTexture::Sized(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                              int h) {
  if (!texture || width != w || height != h) {
    Destroy();
    texture = SDL_CreateTexture(renderer, format, access, w, h);
    width = w;
    height = h;
  }
  return texture;
}

void WindowVideo::SizedTexture::Destroy() {
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
}

namespace {

// A size no larger than the display's (its part free of panels, where known):
// a remembered size from a larger screen, or a hand-edited one, would
// otherwise ask for a window of gigabytes.
void FitToDisplay(WindowSettings& s) {
  SDL_Rect display{};
  if (SDL_GetDisplayUsableBounds(0, &display) != 0 && SDL_GetDisplayBounds(0, &display) != 0) return;
  if (display.w > 0) s.width = std::min(s.width, display.w);
  if (display.h > 0)
    while (s.height > 1 && (s.strip ? HeightWithStrip(s.height) : s.height) > display.h)
      s.height = std::min(s.height - 1, display.h);
}

}  // namespace

std::unique_ptr<WindowVideo> WindowVideo::Open(const WindowSettings& startSettings, int scale,
                                               const std::filesystem::path* settingsFile) {
  WindowSettings start = startSettings;
  if (scale > 0) {
    start.width = 320 * scale;
    start.height = 200 * scale;
  }
  FitToDisplay(start);
  // Opened as a window, then made full screen the way Alt+Enter makes it,
  // which also works with no window manager.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Window* window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, start.width,
                                        start.strip ? HeightWithStrip(start.height) : start.height, flags);
  SDL_Renderer* renderer = window ? CreateRenderer(window) : nullptr;
  if (!renderer) {
    const std::string why = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    // The remembered size may be what cannot be had: the default size then.
    WindowSettings fallback = start;
    fallback.width = WindowSettings{}.width;
    fallback.height = WindowSettings{}.height;
    if (scale == 0 && settingsFile && !(start == fallback)) {
      std::fprintf(stderr, "hoplaus: cannot open a %dx%d window (%s); %s ignored, the default size instead\n",
                   start.width, start.height, why.c_str(), settingsFile->c_str());
      return Open(fallback, 0, nullptr);
    }
    std::fprintf(stderr, "hoplaus: cannot %s: %s (--headless runs without one)\n",
                 window ? "draw in the window" : "open the window", why.c_str());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  WindowSettings windowed = start;
  windowed.fullscreen = false;
  std::unique_ptr<WindowVideo> video(new WindowVideo(window, renderer, windowed, scale));
  if (start.fullscreen) video->ToggleFullScreen();
  video->opened_ = video->Settings();
  return video;
}

WindowVideo::WindowVideo(SDL_Window* window, SDL_Renderer* renderer, const WindowSettings& start, int scale)
    : window_(window),
      renderer_(renderer),
      softwareRenderer_(IsSoftwareRenderer(renderer)),
      scale_(scale),
      windowedWidth_(start.width),
      windowedHeight_(start.strip ? HeightWithStrip(start.height) : start.height),
      stripShown_(start.strip) {}

// The height kept is the picture's, without the strip's band.
WindowSettings WindowVideo::Settings() const {
  return {windowedWidth_, stripShown_ ? windowedHeight_ - StripBand(windowedHeight_) : windowedHeight_,
          (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0, stripShown_};
}

void WindowVideo::ShowStrip(bool shown) {
  if (shown == stripShown_) return;
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    windowedHeight_ = shown ? HeightWithStrip(windowedHeight_) : windowedHeight_ - StripBand(windowedHeight_);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_PumpEvents();
  }
  stripShown_ = shown;
  Redraw();
}

void WindowVideo::SetStripLines(std::vector<std::string> lines) {
  if (lines == stripLines_) return;
  stripLines_ = std::move(lines);
  if (stripShown_) Redraw();
}

void WindowVideo::Resized() {
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  Redraw();
}

SDL_Rect WindowVideo::Area(int outW, int outH, int* factor) const {
  *factor = 0;
  if (stripShown_) outH = std::max(1, outH - StripBand(outH));
  // The coach's words go under the picture, above the key strip.
  outH = std::max(1, outH - CoachStripHeight(outW));
  if (scale_ > 0 && picture_.width > 0) {
    // The largest whole factor that fits the scaled area and the output.
    const int w = std::min(outW, 320 * scale_), h = std::min(outH, 200 * scale_);
    *factor = std::max(1, std::min(w / picture_.width, h / picture_.height));
    const int aw = picture_.width * *factor, ah = picture_.height * *factor;
    return {(outW - aw) / 2, (outH - ah) / 2, aw, ah};
  }
  SDL_Rect area{0, 0, outW, outW * 3 / 4};
  if (area.h > outH) area = {0, 0, outH * 4 / 3, outH};
  area.x = (outW - area.w) / 2;
  area.y = (outH - area.h) / 2;
  return area;
}

int WindowVideo::WholeFactor() const {
  if (picture_.width <= 0) return 1;
  int outW = 0, outH = 0, factor = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const SDL_Rect area = Area(outW, outH, &factor);
  if (factor > 0) return factor;
  return std::max(1, std::min(area.w / picture_.width, area.h / picture_.height));
}

WindowVideo::~WindowVideo() {
  enlarged_.Destroy();
  screen_.Destroy();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

const char* WindowVideo::RendererName() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "no renderer";
}

void WindowVideo::Hide() { SDL_HideWindow(window_); }

void WindowVideo::Show(RenderedImage picture) {
  picture_ = std::move(picture);
  if (!softwareRenderer_) {
    SDL_Texture* screen = screen_.Sized(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                        picture_.width, picture_.height);
    if (!screen) return;
    SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
    SDL_UpdateTexture(screen, nullptr, picture_.rgb.data(), picture_.width * 3);
  }
  Redraw();
}

void WindowVideo::ShowRows(int first, int last) {
  if (picture_.width == 0 || first >= last) return;
  if (!softwareRenderer_) {
    if (!screen_.texture) return;
    const SDL_Rect rows{0, first, picture_.width, last - first};
    SDL_UpdateTexture(screen_.texture, &rows,
                      picture_.rgb.data() + static_cast<std::size_t>(first) * picture_.width * 3,
                      picture_.width * 3);
    Redraw();
    return;
  }
  int outW = 0, outH = 0, factor = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const SDL_Rect area = Area(outW, outH, &factor);
  if (!enlarged_.texture || enlarged_.width != area.w || enlarged_.height != area.h) {
    Redraw();
    return;
  }
  const auto [top, bottom] = scaler_.RowsShowing(picture_, area.w, area.h, first, last);
  const SDL_Rect band{0, top, area.w, bottom - top};
  void* dots = nullptr;
  int pitch = 0;
  if (bottom > top && SDL_LockTexture(enlarged_.texture, &band, &dots, &pitch) == 0) {
    scaler_.Scale(picture_, static_cast<std::uint32_t*>(dots), pitch / 4, area.w, area.h, top, bottom);
    SDL_UnlockTexture(enlarged_.texture);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, enlarged_.texture, nullptr, &area);
  DrawNotice(area);
  DrawCoachWords(area, outW, outH);
  DrawStrip(outW, outH);
  SDL_RenderPresent(renderer_);
}

// The screen is first enlarged by whole dots to just above the 4:3 area,
// then smoothed down to it, so that every dot keeps its size and edges stay
// sharp (with a whole-pixel scale, the area is whole dots already).
void WindowVideo::Redraw() {
  if (picture_.width == 0) return;
  int outW = 0, outH = 0, factor = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const SDL_Rect area = Area(outW, outH, &factor);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  if (area.w > 0 && area.h > 0) {
    if (softwareRenderer_) {
      DrawEnlargedHere(area);
    } else {
      DrawEnlargedByRenderer(area);
    }
    DrawNotice(area);
  }
  DrawCoachWords(area, outW, outH);
  DrawStrip(outW, outH);
  SDL_RenderPresent(renderer_);
}

// SDL's software renderer would enlarge and smooth in two passes; done here
// in one, the picture is copied into the window dot for dot.
void WindowVideo::DrawEnlargedHere(const SDL_Rect& area) {
  SDL_Texture* enlarged =
      enlarged_.Sized(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
  void* dots = nullptr;
  int pitch = 0;
  if (!enlarged || SDL_LockTexture(enlarged, nullptr, &dots, &pitch) != 0) return;
  scaler_.Scale(picture_, static_cast<std::uint32_t*>(dots), pitch / 4, area.w, area.h);
  SDL_UnlockTexture(enlarged);
  SDL_RenderCopy(renderer_, enlarged, nullptr, &area);
}

void WindowVideo::DrawEnlargedByRenderer(const SDL_Rect& area) {
  SDL_Texture* source = screen_.texture;
  if (!source) return;
  const int fx = std::max(1, (area.w + picture_.width - 1) / picture_.width);
  const int fy = std::max(1, (area.h + picture_.height - 1) / picture_.height);
  if ((fx * picture_.width != area.w || fy * picture_.height != area.h) &&
      SDL_RenderTargetSupported(renderer_)) {
    SDL_Texture* large = enlarged_.Sized(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                         fx * picture_.width, fy * picture_.height);
    if (large && SDL_SetRenderTarget(renderer_, large) == 0) {
      SDL_SetTextureScaleMode(large, SDL_ScaleModeLinear);
      SDL_RenderCopy(renderer_, source, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = large;
    }
  }
  SDL_RenderCopy(renderer_, source, nullptr, &area);
}

// Full screen covers the display. A window manager does it when asked; with
// none (a kiosk, a bare X server) nobody would, and SDL would draw for the
// display's size into the old window, so the window is also made to cover
// the display (and given back its size) by hand, which a window manager
// takes as the same thing. Then the output's size is asked anew.
void WindowVideo::ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  if (!full) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  SDL_PumpEvents();
  Redraw();
}

}  // namespace hop
