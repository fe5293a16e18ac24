// A whole game from the sofa: a person with a controller and no keyboard,
// at the window on SDL's offscreen driver, registers a player with a name
// typed on the on-screen keyboard, starts free practice, picks a hill and
// jumps.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "core/json.h"
#include "core/trace.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/jump_state.h"
#include "host/sdl/window_host.h"
#include "pc/console/console.h"
#include "pc/input_context.h"
#include "shell/main_menu.h"
#include "test_support.h"
#include "window_game.h"

namespace hop {
namespace {

// The person: looks at what the screen takes (the strip's context) and at
// the jumper, and presses one button at a time, letting it go at the next
// look. In the menus the D-pad walks the strip and A presses the key there;
// in the jump the controller has its own keys. Every other call goes to the
// window.
class PadPerson final : public testing::PassingHost {
 public:
  PadPerson(Host& window, SDL_Joystick* pad) : PassingHost(window), pad_(pad) {}

  void PollKeys() override {
    Act();
    to_.PollKeys();
  }
  // A person takes a few retraces a button, until the game has its key.
  void WaitForKey() override {
    while (Console().keys.empty()) {
      Act();
      to_.Pause(20);
      to_.PollKeys();
    }
  }

  std::vector<std::string> screens;  // the contexts met, in order

 private:
  // What the person wants of each menu screen, visit by visit.
  std::deque<std::string> Plan(std::string_view id) {
    if (id == "main_menu") {
      static const char* const kChoices[] = {"3", "2", "5"};  // register, practise, leave
      const std::string choice = kChoices[std::min<std::size_t>(menuVisits_++, 2)];
      return {choice, "<Enter>"};
    }
    if (id == "registration") return {"E", "V", "A", "<Enter>", "<Enter>"};  // one player, then no more
    if (id == "practice_hills") return {"<Space>", "<Enter>"};                 // the first hill
    if (id == "after_practice_jump") return {"<Esc>"};
    return {};
  }
  static std::vector<std::string_view> StripTokens(const InputContext& c) {
    static const std::vector<std::string_view> kLetters = {
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
        "T", "U", "V", "W", "X", "Y", "Z", "Å", "Ä", "Ö", "<Space>", "<Backspace>", "<Enter>"};
    if (c.textEntry) return kLetters;
    std::vector<std::string_view> tokens;
    for (const StripKey& k : c.keys) tokens.push_back(k.token);
    return tokens;
  }

  void Act() {
    if (std::chrono::steady_clock::now() - began_ > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the person is stuck in " << (screens.empty() ? "" : screens.back());
      ExitProgram(3, ExitKind::InputExhausted);
    }
    if (held_) {
      SDL_JoystickSetVirtualButton(pad_, *held_, 0);
      held_.reset();
      return;
    }
    const InputContext* c = CurrentInputContext();
    if (!c) return;
    if (InputContextSerial() != serial_) {  // a new screen: the highlight starts on its first key
      serial_ = InputContextSerial();
      place_ = 0;
      screens.emplace_back(c->id);
      plan_ = Plan(c->id);
      jumpKeyDone_ = false;
    }
    if (const auto button = Next(*c)) {
      SDL_JoystickSetVirtualButton(pad_, *button, 1);
      held_ = *button;
    }
  }

  std::optional<SDL_GameControllerButton> Next(const InputContext& c) {
    // The jump: A starts it, Up takes off near the table's edge, X lands.
    const auto once = [&](bool when, SDL_GameControllerButton b) -> std::optional<SDL_GameControllerButton> {
      if (!when || jumpKeyDone_) return std::nullopt;
      jumpKeyDone_ = true;
      return b;
    };
    if (c.id == "start_prompt") return once(true, SDL_CONTROLLER_BUTTON_A);
    if (c.id == "in_run") return once(Jump.PosX > -4, SDL_CONTROLLER_BUTTON_DPAD_UP);
    if (c.id == "flight") return once(Jump.FlightTime > 0.5, SDL_CONTROLLER_BUTTON_X);
    if (plan_.empty()) return std::nullopt;
    // A menu: walk the strip to the key wanted, then press it.
    const std::vector<std::string_view> tokens = StripTokens(c);
    const auto want = std::find(tokens.begin(), tokens.end(), plan_.front());
    if (want == tokens.end()) {
      ADD_FAILURE() << plan_.front() << " is not on the strip of " << c.id;
      ExitProgram(3, ExitKind::InputExhausted);
    }
    const std::size_t n = tokens.size(), at = static_cast<std::size_t>(want - tokens.begin());
    if (at == place_) {
      plan_.pop_front();
      return SDL_CONTROLLER_BUTTON_A;
    }
    const bool right = (at + n - place_) % n <= (place_ + n - at) % n;
    place_ = (place_ + (right ? 1 : n - 1)) % n;
    return right ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  }

  SDL_Joystick* pad_;
  const std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  std::optional<SDL_GameControllerButton> held_;
  std::uint32_t serial_ = 0;
  std::size_t place_ = 0;
  std::deque<std::string> plan_;
  std::size_t menuVisits_ = 0;
  bool jumpKeyDone_ = false;
};

TEST(ControllerFlow, APlayerRegistersAndJumpsWithAControllerAlone) {
  testing::UseOffscreenWindow();
  testing::WindowGame game(7);

  // The offscreen window never has the focus; a controller is heard anyway.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  std::unique_ptr<Host> window = MakeWindowHost();
  if (!window) GTEST_SKIP() << "no SDL video driver to open a window with";
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_TRUE(pad) << SDL_GetError();
  window->PollKeys();  // plugged in before the game starts

  std::vector<std::string> jumps;
  SetTraceListener([&](std::string_view event, const std::string& json) {
    if (event == "jump") jumps.push_back(json);
  });
  PadPerson person(*window, pad);
  const ProgramExit exit = RunProgram(person, [] { RunGame(); });
  SetTraceListener({});
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  window.reset();

  std::string met;
  for (const std::string& s : person.screens) met += s + " ";
  SCOPED_TRACE("screens: " + met);
  EXPECT_EQ(exit.kind, ExitKind::Normal);  // left through the main menu
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_EQ(Roster[JumperOfPlayer(1)], "EVA");
  ASSERT_EQ(jumps.size(), 1u);
  const std::string& jump = jumps[0];
  EXPECT_EQ(JsonField(jump, "practice"), "true") << jump;
  EXPECT_EQ(JsonField(jump, "hill"), "0") << jump;
  EXPECT_EQ(JsonField(jump, "cancelled"), "false") << jump;
  EXPECT_EQ(JsonField(jump, "landing_key"), "true") << jump;
  EXPECT_EQ(JsonField(jump, "fallen"), "false") << jump;
  EXPECT_GT(std::stoi(JsonField(jump, "distance").value_or("0")), 0) << jump;
  EXPECT_TRUE(Jump.TakeoffPressed);
}

}  // namespace
}  // namespace hop
