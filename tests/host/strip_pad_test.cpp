// What the window's key strip says, and where a controller's highlight is
// drawn on it, without a window.
#include "host/sdl/strip_pad.h"

#include <gtest/gtest.h>

#include "game/input_contexts.h"
#include "pc/input_context.h"

namespace hop {
namespace {

SDL_ControllerButtonEvent Down(SDL_GameControllerButton button) {
  SDL_ControllerButtonEvent e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.button = static_cast<Uint8>(button);
  return e;
}

TEST(StripPad, TheStripSaysTheScreenAndDrawsTheHighlightWhereTheControllerIs) {
  ResetInputContext();
  StripPad strip;
  const StripPad::Press ignore = [](std::string_view, bool) {};
  const auto before = strip.Changed();  // before the game's first wait
  EXPECT_TRUE(!before || before->empty());

  SetLanguage(Language::English);
  EnterContext(Ctx::QuitPrompt);
  EXPECT_EQ(strip.Changed(), (std::vector<std::string>{"Quit the cup? k = yes, e = no, then Enter",
                                                       "k Yes  e No  Enter Answer"}));
  EXPECT_FALSE(strip.Changed().has_value()) << "nothing new";

  ASSERT_TRUE(strip.Button(Down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), false, ignore));
  EXPECT_EQ(strip.Changed()->at(1), "k Yes [e No] Enter Answer");
  ASSERT_TRUE(strip.Button(Down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), false, ignore));
  EXPECT_EQ(strip.Changed()->at(1), "k Yes  e No [Enter Answer]");

  // A new screen starts on its first key.
  EnterContext(Ctx::Settings);
  EXPECT_EQ(strip.Changed()->at(1).substr(0, 10), "[1 Trail] ");
  SetLanguage(Language::Finnish);
  ResetInputContext();
}

}  // namespace
}  // namespace hop
