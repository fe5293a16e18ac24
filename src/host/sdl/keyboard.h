#pragma once
// The emulated keyboard of the window: SDL's key events translated into the
// keys a PC's keyboard buffer holds, and the repeat of a held key.
//
// Typed characters arrive as their code page 437 bytes (from SDL's text
// events, so that the keyboard layout is the player's own), editing and
// function keys as BIOS scan codes, Ctrl+Break and Ctrl+C as Ctrl-Break.
// The window system's own repeat is ignored: the emulated keyboard repeats a
// held key at the rate the game set.
#include <SDL.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "app/key_repeat.h"
#include "app/key_script.h"
#include "pc/console/console.h"

namespace hop {

// What pressing a key means.
struct KeyPress {
  enum class Action {
    None,        // a modifier on its own
    Type,        // a key of the PC's keyboard
    Break,       // Ctrl-Break
    FullScreen,  // Alt+Enter: the window's, not the game's
    Screenshot,  // F12: the window's too
    Coach,       // F2: the coach on or off
  };
  Action action = Action::None;
  // Type: the BIOS code of a key that types no text; none for a key whose
  // text comes in the text event that follows (or that types nothing).
  std::optional<Key> key;
};

// The pure translations, without state.
KeyPress TranslateKeyDown(const SDL_Keysym& key);
// Typed text (UTF-8) as keys; a character with no code page 437 byte, or a
// control character, is left out.
std::vector<Key> TranslateText(std::string_view utf8);
bool IsModifier(SDL_Scancode s);

// Collects the keys typed (and Ctrl-Break) and holds the key held down in
// the emulated keyboard's repeat (app/key_repeat.h); the host core types
// them where the game next looks at the keyboard.
class Keyboard {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Keyboard(KeyRepeat& repeat) : repeat_(repeat) {}

  // A key-down event; the window handles what it returns besides Type and
  // Break.
  KeyPress::Action KeyDown(const SDL_KeyboardEvent& event, Clock::time_point now);
  void KeyUp(const SDL_KeyboardEvent& event);
  void Text(const char* utf8);
  // A key of another device (a controller's button): `source` tells it
  // apart from the keyboard's keys (whose sources are their scan codes).
  void Press(int source, Key key, Clock::time_point now);
  void Release(int source);
  // Nothing is held any more (the window lost the focus: its key-up goes to
  // another window).
  void LetGo() { repeat_.LetGo(); }

  // The keys typed since the last call, in order, Ctrl-Break among them.
  std::deque<ScriptKey> TakeTyped();

 private:
  void Deliver(Key key);

  KeyRepeat& repeat_;
  std::deque<ScriptKey> typed_;
  bool lastKeyDownRepeated_ = false;
};

}  // namespace hop
