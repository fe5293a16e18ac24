#pragma once
// The window and what draws in it: the emulated screen stretched to a 4:3
// area in the middle of the window, letterboxed.
//
// The renderer is chosen by renderer_choice.h; with SDL's software renderer
// the picture is enlarged in one pass by the ScreenScaler. What the window
// writes in its own font (the notice, the coach's words, the key strip) is
// drawn by window_text.cpp.
//
// With a whole-pixel scale N (--scale N) the window starts 320N × 200N (the
// graphics screen N times) and each screen is enlarged by the largest whole
// number that fits that area and the window (the graphics screen: N),
// in the middle, on black.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/screen_scaler.h"
#include "host/sdl/window_settings.h"
#include "pc/render.h"

namespace hop {

// The key strip's band under the picture, in an output `outH` high (its
// dots as large as the window allows), and the window's height with the
// band added to a picture area `height` high.
int StripBand(int outH);
int HeightWithStrip(int height);

// The window's title, also on its message boxes.
inline constexpr char kWindowTitle[] = "Pemmari Hoplaus";

class WindowVideo {
 public:
  // Opens the window (SDL's video must be started); null, with a message on
  // stderr, when it cannot be opened or drawn in.
  // start: the remembered size and full-screen state (the size no larger
  // than the display); scale: whole-pixel scaling by that number, 0 for the
  // sharp enlargement to the window. A remembered size that cannot be
  // opened gives the default size, with a line on stderr naming
  // `settingsFile`, where it came from.
  static std::unique_ptr<WindowVideo> Open(const WindowSettings& start, int scale,
                                           const std::filesystem::path* settingsFile = nullptr);
  ~WindowVideo();
  WindowVideo(const WindowVideo&) = delete;
  WindowVideo& operator=(const WindowVideo&) = delete;

  // Shows a new picture of the emulated screen.
  void Show(RenderedImage picture);
  // Shows the picture again (after an expose).
  void Redraw();
  // The window's size changed.
  void Resized();
  void ToggleFullScreen();
  // The picture last shown and the whole number a screenshot enlarges it by
  // (as large as the window shows it, at least 1).
  const RenderedImage& Picture() const { return picture_; }
  // The same, to be changed in place and shown again by ShowRows.
  RenderedImage& Picture() { return picture_; }
  // Shows the picture again after its dot rows [first, last) changed:
  // only what they show in is enlarged again.
  void ShowRows(int first, int last);
  int WholeFactor() const;
  // The size of the window (when not in full screen) and its state.
  WindowSettings Settings() const;
  // The same as the window opened, before the player changed anything.
  const WindowSettings& Opened() const { return opened_; }
  // The window goes from the screen at once (it is closed later).
  void Hide();
  // The renderer's name, for the pace report.
  const char* RendererName() const;
  // A line of the host's own (code page 437 bytes) over the top of the
  // picture, until it is cleared: drawn in the window only, never into the
  // picture a screenshot saves.
  void SetNotice(std::string text);
  void ClearNotice();
  bool HasNotice() const { return !notice_.empty(); }
  // The key strip: a band below the picture (the window grows by it while
  // it is shown) with its lines (code page 437 bytes).
  void ShowStrip(bool shown);
  bool StripShown() const { return stripShown_; }
  void SetStripLines(std::vector<std::string> lines);

 private:
  // A texture of the renderer, made again when its size changes.
  struct SizedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    SDL_Texture* Sized(SDL_Renderer* renderer, Uint32 format, int access, int w, int h);
    void Destroy();
  };

  WindowVideo(SDL_Window* window, SDL_Renderer* renderer, const WindowSettings& start, int scale);
  // Where the picture goes in an output of that size, and by what whole
  // factor it is enlarged there (0: the sharp enlargement to a 4:3 area).
  SDL_Rect Area(int outW, int outH, int* factor) const;
  void DrawEnlargedHere(const SDL_Rect& area);
  void DrawEnlargedByRenderer(const SDL_Rect& area);
  void DrawNotice(const SDL_Rect& area);
  void DrawStrip(int outW, int outH);
  // The coach's words (host/sdl/coach_strip.h) under the picture in `area`.
  void DrawCoachWords(const SDL_Rect& area, int outW, int outH);
  // Writes a line of 8×8 characters, `dot` output dots to a character dot.
  void DrawTextLine(std::string_view text, int x, int y, int right, int dot);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  const bool softwareRenderer_;
  const int scale_;
  int windowedWidth_, windowedHeight_;
  WindowSettings opened_;
  RenderedImage picture_;  // the emulated screen, as last shown
  SizedTexture screen_;    // it, dot for dot, for a renderer that enlarges it
  SizedTexture enlarged_;  // it enlarged
  ScreenScaler scaler_;
  std::string notice_;
  bool stripShown_ = false;
  std::vector<std::string> stripLines_;
};

}  // namespace hop
