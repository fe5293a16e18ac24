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

  // Where a name is typed: the keyboard's keys, until a controller is used.
  EnterContext(Ctx::Registration);
  EXPECT_EQ(strip.Changed()->at(1), "Enter Name done (empty: no more)  Backspace Erase a letter  Esc Erase the line");
  EnterContext(Ctx::QuitPrompt);
  strip.Changed();

  ASSERT_TRUE(strip.Button(Down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), false, ignore));
  EXPECT_EQ(strip.Changed()->at(1), "k Yes [e No] Enter Answer");
  ASSERT_TRUE(strip.Button(Down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), false, ignore));
  EXPECT_EQ(strip.Changed()->at(1), "k Yes  e No [Enter Answer]");

  // The words follow the game's language, on the same screen.
  SetLanguage(Language::Finnish);
  EXPECT_EQ(strip.Changed()->at(1), "k Kyll\x84  e Ei [Enter Vastaa]");
  SetLanguage(Language::English);

  // A new screen starts on its first key; a name's is the on-screen keyboard now.
  EnterContext(Ctx::Settings);
  EXPECT_EQ(strip.Changed()->at(1).substr(0, 10), "[1 Trail] ");
  EnterContext(Ctx::Registration);
  EXPECT_EQ(strip.Changed()->at(1).substr(0, 10), "[A] B  C  ");
  SetLanguage(Language::Finnish);
  ResetInputContext();
}

// A window too narrow for the keys: they take both rows, broken between two
// keys (never inside one), and the description gives way.
TEST(StripPad, KeysTooLongForTheWindowTakeBothRows) {
  const std::vector<std::string> lines = {"Quit the cup?", "k Yes  e No [Enter Answer]"};
  const struct {
    std::size_t columns;
    std::vector<std::string> rows;
  } cases[] = {
      {40, lines},                                 // it fits
      {26, lines},                                 // just
      {25, {"k Yes  e No", "[Enter Answer]"}},     // at the bracket
      {10, {"k Yes", "e No [Enter Answer]"}},      // at two blanks
      {4, lines},                                  // no gap that early: as it is, cut where it ends
  };
  for (const auto& c : cases) EXPECT_EQ(StripRows(lines, c.columns), c.rows) << c.columns;
}

}  // namespace
}  // namespace hop
