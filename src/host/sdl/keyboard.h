#pragma once
// The emulated keyboard of the window: SDL's key events translated into the
// keys a PC's keyboard buffer holds, and the repeat of a held key.
//
// Typed characters arrive as their code page 437 bytes (from SDL's text
// events, so that the keyboard layout is the player's own), editing and
// function keys as BIOS scan codes, Ctrl+Break and Ctrl+C as Ctrl-Break.
// The window system's own repeat is ignored: the emulated keyboard repeats a
// held key at the rate the game set. The buffer holds 15 keys; a key that
// finds it full is dropped.
#include <SDL.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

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

// Collects the keys typed (and Ctrl-Break) and repeats the one held; the
// host types them into the console's buffer where the game next looks at
// the keyboard (a key that finds the buffer full is dropped then).
class Keyboard {
 public:
  using Clock = std::chrono::steady_clock;

  // The repeat: after delayMs, perSecond keys a second. False when invalid.
  bool SetRepeat(int delayMs, double perSecond);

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
  void LetGo() { held_.reset(); }

  // Types the held key's repeats that are due by now.
  void TypeRepeats(Clock::time_point now);
  // When the held key repeats next; max() when nothing repeats.
  Clock::time_point NextRepeat() const;

  // The keys typed since the last call, in order, Ctrl-Break among them.
  std::deque<ScriptKey> TakeTyped();

 private:
  void Deliver(Key key);

  std::deque<ScriptKey> typed_;

  struct HeldKey {
    int source;
    std::vector<Key> keys;  // what it types each time
    Clock::time_point nextRepeat;
  };
  std::optional<HeldKey> held_;
  bool lastKeyDownRepeated_ = false;
  Clock::duration repeatDelay_{};
  Clock::duration repeatInterval_{};
};

}  // namespace hop
