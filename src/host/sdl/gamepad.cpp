#include "host/sdl/gamepad.h"

namespace hop {

namespace {

struct Binding {
  SDL_GameControllerButton button;
  Key key;
};
constexpr Binding kBindings[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, {0, kScanUp}},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, kScanDown}},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0, kScanLeft}},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {0, kScanRight}},
    {SDL_CONTROLLER_BUTTON_A, {kKeyEnter, 0}},
    {SDL_CONTROLLER_BUTTON_START, {kKeyEnter, 0}},
    {SDL_CONTROLLER_BUTTON_B, {kKeyEsc, 0}},
    {SDL_CONTROLLER_BUTTON_BACK, {kKeyEsc, 0}},
    {SDL_CONTROLLER_BUTTON_X, {'t', 0}},
    {SDL_CONTROLLER_BUTTON_Y, {'r', 0}},
};

// The stick presses a direction past this much of its travel, and lets go
// below the smaller value, so that it does not chatter at the edge.
constexpr int kStickPress = 16000;
constexpr int kStickRelease = 8000;

// Held keys of controllers are told apart from the keyboard's scan codes
// and from each other.
int Source(SDL_JoystickID id, int button, bool stick) {
  return 0x10000 + static_cast<int>(id) * 0x100 + (stick ? 0x80 : 0) + button;
}

}  // namespace

std::optional<Key> KeyOfButton(SDL_GameControllerButton button) {
  for (const Binding& b : kBindings)
    if (b.button == button) return b.key;
  return std::nullopt;
}

Gamepads::Gamepads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // no controllers, then
  started_ = true;
  // The controllers already plugged in come as device-added events too.
}

Gamepads::~Gamepads() {
  if (!started_) return;
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.count(id)) {
    SDL_GameControllerClose(controller);  // already open: SDL counts the openings
    return;
  }
  pads_[id] = Pad{controller};
}

bool Gamepads::Handle(const SDL_Event& e, Keyboard& keyboard, Keyboard::Clock::time_point now) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
        keyboard.LetGo();
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      const int source = Source(e.cbutton.which, button, false);
      if (e.type == SDL_CONTROLLERBUTTONUP) {
        keyboard.Release(source);
      } else if (const auto key = KeyOfButton(button)) {
        keyboard.Press(source, *key, now);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      Pad& pad = it->second;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        Stick(e.caxis.which, pad.stickX, e.caxis.value, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT, keyboard, now);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Stick(e.caxis.which, pad.stickY, e.caxis.value, SDL_CONTROLLER_BUTTON_DPAD_UP,
              SDL_CONTROLLER_BUTTON_DPAD_DOWN, keyboard, now);
      return true;
    }
    default: return false;
  }
}

// One axis of the left stick as two buttons: `less` pressed towards the
// negative end, `more` towards the positive.
void Gamepads::Stick(SDL_JoystickID id, int& direction, int value, SDL_GameControllerButton less,
                     SDL_GameControllerButton more, Keyboard& keyboard, Keyboard::Clock::time_point now) {
  int pressed = direction;
  if (value <= -kStickPress)
    pressed = -1;
  else if (value >= kStickPress)
    pressed = 1;
  else if (value > -kStickRelease && value < kStickRelease)
    pressed = 0;
  if (pressed == direction) return;
  if (direction != 0) keyboard.Release(Source(id, direction < 0 ? less : more, true));
  direction = pressed;
  if (direction != 0) {
    const SDL_GameControllerButton button = direction < 0 ? less : more;
    keyboard.Press(Source(id, button, true), *KeyOfButton(button), now);
  }
}

}  // namespace hop
