#pragma once
// The key strip's keys as the hosts type them: a strip key is written as a
// key-script token (`1`, `t`, `<Enter>`, `<Up>` …), and pressing it types
// exactly the key the keyboard would.
#include <optional>
#include <string>
#include <string_view>

#include "pc/console/console.h"

namespace hop {

// The one key a token types; nothing for anything else (a timing, a
// Break, a window close, more than one key, a malformed token).
std::optional<Key> StripKeyOf(std::string_view token);

// The context in force as the page reads it, in the game's language:
// {"context":"main_menu","lang":"fi","description":"…","keys":[{"token":"1",
// "label":"PemmariCup"},…],"text_entry":false}; the context "" with no keys
// before the game's first wait.
std::string InputContextJson();

}  // namespace hop
