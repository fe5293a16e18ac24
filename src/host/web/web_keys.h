#pragma once
// The browser's keyboard as the PC's: a KeyboardEvent's `code` (the key's
// place on the keyboard) gives the BIOS code of a key that types no text,
// its `key` (what it types, in the player's layout) the character, as its
// code page 437 byte, so that ä and ö on a Finnish keyboard arrive as the
// game knows them. Pure, so that it is tested without a browser.
#include <string_view>

#include "pc/console/console.h"

namespace hop {

struct WebKey {
  enum class Kind {
    None,   // nothing for the game (a modifier, a dead key, a browser shortcut)
    Key,    // `key` goes into the keyboard buffer
    Break,  // Ctrl-Break (Ctrl+Pause, Ctrl+C)
  };
  Kind kind = Kind::None;
  Key key;
};

struct WebKeyModifiers {
  bool shift = false, ctrl = false, alt = false, meta = false;
};

WebKey TranslateWebKey(std::string_view code, std::string_view key, WebKeyModifiers mods);

}  // namespace hop
