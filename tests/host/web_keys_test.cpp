/*
 * Checks TranslateWebKey against a table of browser key events, each with its code (the key's
 * place), key (its text or name) and modifiers, and the expected kind. Key results also carry the
 * character byte and scan code. Rows cover layout characters as code page 437 bytes, keys without
 * text, the keypad with and without Num Lock, Ctrl-Break, and keys left to the browser.
 */
#include "host/web/web_keys.h"

#include <gtest/gtest.h>

namespace hop {
namespace {

struct Case {
  const char* code;
  const char* key;
  WebKeyModifiers mods;
  WebKey::Kind kind;
  // A character comes with scan 0, a key without text with ch 0 and a scan code: Tab gives 9 alone
  // but 0 and 15 with Shift.
  std::uint8_t ch, scan;
};

TEST(WebKeys, TranslatesTheBrowsersKeysIntoThePcsCodes) {
  // AltGr sets the second and third flags together, yet Digit2 with it must still give '@', unlike
  // Ctrl alone on KeyR.
  constexpr WebKeyModifiers none{}, shift{true, false, false, false}, ctrl{false, true, false, false},
      altGr{false, true, true, false}, meta{false, false, false, true};
  using K = WebKey::Kind;
  const Case cases[] = {
      // Characters in the player's layout, as code page 437 bytes.
      {"KeyA", "a", none, K::Key, 'a', 0},
      {"KeyA", "A", shift, K::Key, 'A', 0},
      {"Quote", "ä", none, K::Key, 0x84, 0},
      {"Semicolon", "ö", none, K::Key, 0x94, 0},
      {"Quote", "Ä", shift, K::Key, 0x8E, 0},
      {"Digit2", "@", altGr, K::Key, '@', 0},
      {"Space", " ", none, K::Key, ' ', 0},
      {"KeyQ", "€", none, K::None, 0, 0},  // no code page 437 byte
      {"BracketRight", "Dead", none, K::None, 0, 0},
      // Keys without text, by their place.
      {"Enter", "Enter", none, K::Key, 13, 0},
      {"NumpadEnter", "Enter", none, K::Key, 13, 0},
      {"Escape", "Escape", none, K::Key, 27, 0},
      {"Backspace", "Backspace", none, K::Key, 8, 0},
      {"Tab", "Tab", none, K::Key, 9, 0},
      {"Tab", "Tab", shift, K::Key, 0, 15},
      {"ArrowUp", "ArrowUp", none, K::Key, 0, 72},
      {"ArrowLeft", "ArrowLeft", shift, K::Key, 0, 75},
      {"F10", "F10", none, K::Key, 0, 68},
      // The keypad: cursor keys without Num Lock, digits with it.
      {"Numpad8", "ArrowUp", none, K::Key, 0, 72},
      {"Numpad8", "8", none, K::Key, '8', 0},
      {"NumpadDecimal", "Delete", none, K::Key, 0, 83},
      // Ctrl-Break, and shortcuts left to the browser.
      {"KeyC", "c", ctrl, K::Break, 0, 0},
      {"Pause", "Cancel", ctrl, K::Break, 0, 0},
      {"KeyR", "r", ctrl, K::None, 0, 0},
      {"KeyT", "t", meta, K::None, 0, 0},
      {"ShiftLeft", "Shift", shift, K::None, 0, 0},
      {"F11", "F11", none, K::None, 0, 0},
  };
  for (const Case& c : cases) {
    // All rows run in one test, so the trace names the failing one.
    SCOPED_TRACE(std::string(c.code) + " " + c.key);
    const WebKey k = TranslateWebKey(c.code, c.key, c.mods);
    EXPECT_EQ(k.kind, c.kind);
    // None and Break rows expect nothing of ch and scan, so they are checked only for keys.
    if (c.kind == K::Key) {
      EXPECT_EQ(k.key.ch, c.ch);
      EXPECT_EQ(k.key.scan, c.scan);
    }
  }
}

}  // namespace
}  // namespace hop
