// The window's key translation: SDL's key events and typed text as the keys
// of the PC's keyboard buffer. Pure functions: no window needed.
#include "host/sdl/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace hop {
namespace {

std::string Show(const KeyPress& p) {
  const char* actions[] = {"none", "type", "break", "full screen", "screenshot"};
  std::string s = actions[static_cast<int>(p.action)];
  if (p.key) s += " " + std::to_string(p.key->ch) + "/" + std::to_string(p.key->scan);
  return s;
}

TEST(KeyboardTest, KeyDownTranslation) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    std::string expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, "type 13/0"},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, "type 13/0"},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, "type 27/0"},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, "type 8/0"},
      {SDL_SCANCODE_TAB, SDLK_TAB, 0, "type 9/0"},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, "type 0/15"},  // Shift+Tab
      {SDL_SCANCODE_F1, SDLK_F1, 0, "type 0/59"},
      {SDL_SCANCODE_F10, SDLK_F10, 0, "type 0/68"},
      {SDL_SCANCODE_F11, SDLK_F11, 0, "type"},  // no code of the PC's: types nothing
      {SDL_SCANCODE_F12, SDLK_F12, 0, "screenshot"},
      {SDL_SCANCODE_UP, SDLK_UP, 0, "type 0/72"},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NUM, "type 0/80"},  // the cursor pad ignores Num Lock
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, "type 0/75"},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, "type 0/77"},
      {SDL_SCANCODE_HOME, SDLK_HOME, 0, "type 0/71"},
      {SDL_SCANCODE_END, SDLK_END, 0, "type 0/79"},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, "type 0/73"},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, "type 0/81"},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, 0, "type 0/82"},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, "type 0/83"},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, 0, "type 0/72"},  // the keypad without Num Lock: the cursor pad
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, "type 0/83"},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "type"},  // with it: the digit, from the text event
      {SDL_SCANCODE_A, SDLK_a, 0, "type"},               // a letter: from the text event
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, "none"},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, "none"},
      {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, "none"},
      {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0, "none"},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, "break"},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL, "break"},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, "type"},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, "full screen"},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, "full screen"},
  };
  for (const Case& c : cases) {
    SDL_Keysym k{};
    k.scancode = c.scancode;
    k.sym = c.sym;
    k.mod = c.mod;
    EXPECT_EQ(c.expected, Show(TranslateKeyDown(k))) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
  }
}

TEST(KeyboardTest, TextBecomesCodePage437Bytes) {
  struct Case {
    const char* utf8;
    std::string expected;  // the bytes typed
  };
  const Case cases[] = {
      {"a", "a"},
      {"ä", "\x84"},
      {"Å", "\x8F"},
      {"é", "\x82"},
      {" ", " "},
      {"€", ""},       // no code page 437 byte
      {"\t", ""},      // control characters come as keys, not text
      {"aö€b", "a\x94" "b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (const Key& k : TranslateText(c.utf8)) {
      EXPECT_EQ(0, k.scan);
      typed.push_back(static_cast<char>(k.ch));
    }
    EXPECT_EQ(c.expected, typed) << c.utf8;
  }
}

}  // namespace
}  // namespace hop
