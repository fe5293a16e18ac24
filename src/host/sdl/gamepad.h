#pragma once
// Game controllers, through SDL's controller mapping, typing the game's own
// keys; plugged in and out while the game runs.
//
//   D-pad, left stick   the arrow keys
//   A, Start            Enter
//   B, Back             Esc
//   X                   t (telemark landing)
//   Y                   r (landing on both feet)
//
// A held button repeats like a held key. --help and the README show the
// same table. That is the jump's mapping: in the menus and boards the window
// host drives the key strip with the D-pad, A and B instead.
#include <SDL.h>

#include <map>
#include <optional>

#include "host/sdl/keyboard.h"

namespace hop {

// The key a controller button types, if any.
std::optional<Key> KeyOfButton(SDL_GameControllerButton button);

class Gamepads {
 public:
  Gamepads();  // opens the controllers already plugged in
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Handles a controller event (false for any other event): presses and
  // lets go keys of the keyboard.
  bool Handle(const SDL_Event& e, Keyboard& keyboard, Keyboard::Clock::time_point now);

 private:
  struct Pad {
    SDL_GameController* controller;
    int stickX = 0, stickY = 0;  // -1, 0, 1: the direction the stick presses
  };
  void Open(int deviceIndex);
  void Stick(SDL_JoystickID id, int& direction, int value, SDL_GameControllerButton less,
             SDL_GameControllerButton more, Keyboard& keyboard, Keyboard::Clock::time_point now);

  bool started_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace hop
