#pragma once
// Keyboard events put into SDL's queue as a person's keys would put them,
// for the window host's tests.
#include <SDL.h>

#include <cstring>

namespace hop::testing {

inline void PushKeyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

inline void PushKeyUp(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

inline void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
}

// A key that types text, as SDL reports it: key-down, then the text.
inline void PushTypedKey(SDL_Scancode scancode, SDL_Keycode sym, const char* utf8, bool repeat = false) {
  PushKeyDown(scancode, sym, 0, repeat);
  PushText(utf8);
}

}  // namespace hop::testing
