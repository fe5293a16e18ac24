#pragma once
// The key strip as the window keeps it: what it says (the screen's
// description, then its keys and what they do, in the game's language) and
// a controller's place on it. In the menus and boards the D-pad moves a
// highlight along the strip (the key in brackets), A presses the key there
// and B is Esc; where a name is typed the strip is an on-screen keyboard
// (A–Z, Å, Ä, Ö, space, backspace, Enter), written as one once a controller
// has been used (until then the strip names the keyboard's keys there). In
// the jump the controller keeps its own keys (gamepad.h).
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/input_context.h"

namespace hop {

// The strip's lines (description, keys) as the rows of a band `columns`
// characters wide: as they are when the keys fit; otherwise the keys take
// both rows, broken between two keys, and the description gives way.
std::vector<std::string> StripRows(const std::vector<std::string>& lines, std::size_t columns);

class StripPad {
 public:
  // Presses (true) or lets go (false) the strip's key of that token.
  using Press = std::function<void(std::string_view token, bool down)>;

  // The strip's lines (code page 437) when the context or the highlight
  // changed since they were last asked for; none before the game's first
  // wait.
  std::optional<std::vector<std::string>> Changed();

  // A controller's button: true when the strip took it. A button lets go
  // what it pressed on the strip, wherever the game has gone since.
  bool Button(const SDL_ControllerButtonEvent& e, bool replay, const Press& press);

 private:
  void Follow();
  std::vector<std::string> Lines() const;

  std::uint32_t serial_ = 0;
  Language language_ = Language::Finnish;
  bool redraw_ = false;
  std::size_t highlight_ = 0;  // the controller's place on the strip
  bool padUsed_ = false;       // a controller has been used in a menu
  // The strip's key each button holds down.
  std::map<std::pair<SDL_JoystickID, Uint8>, std::string> held_;
};

}  // namespace hop
