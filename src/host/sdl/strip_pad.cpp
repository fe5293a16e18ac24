#include "host/sdl/strip_pad.h"

#include <algorithm>

#include "core/cp437.h"
#include "pc/input_context.h"

namespace hop {

namespace {

// Where a name is typed, the on-screen keyboard (for a controller);
// elsewhere the strip's keys.
std::vector<std::string_view> Tokens(const InputContext& c, bool onScreenKeyboard = true) {
  static const std::vector<std::string_view> kLetters = {
      "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
      "T", "U", "V", "W", "X", "Y", "Z", "Å", "Ä", "Ö", "<Space>", "<Backspace>", "<Enter>"};
  if (c.textEntry && onScreenKeyboard) return kLetters;
  std::vector<std::string_view> tokens;
  for (const StripKey& k : c.keys) tokens.push_back(k.token);
  return tokens;
}

// What the strip writes for each key: its name and what it does; the
// on-screen keyboard's letters alone.
std::vector<std::string> Choices(const InputContext& c, bool onScreenKeyboard) {
  std::vector<std::string> choices;
  for (const std::string_view token : Tokens(c, onScreenKeyboard)) {
    std::string_view name = token;
    if (name.size() > 2 && name.front() == '<') name = name.substr(1, name.size() - 2);
    std::string text(name);
    for (const StripKey& k : c.keys)
      if (k.token == token && !(c.textEntry && onScreenKeyboard)) text += " " + std::string(k.label.Now());
    choices.push_back(text);
  }
  return choices;
}

// The jump keeps the controller's own keys.
bool JumpScreen(const InputContext& c) {
  return c.id == "start_prompt" || c.id == "in_run" || c.id == "flight" || c.id == "out_run";
}

}  // namespace

std::vector<std::string> StripRows(const std::vector<std::string>& lines, std::size_t columns) {
  if (lines.size() < 2 || lines[1].size() <= columns) return lines;
  const std::string& keys = lines[1];
  // A gap between two keys: two blanks, or the blank beside a bracket.
  std::size_t cut = 0;
  for (std::size_t i = 1; i + 1 < keys.size() && i <= columns; ++i)
    if (keys[i] == ' ' && (keys[i + 1] == ' ' || keys[i + 1] == '[' || keys[i - 1] == ']')) cut = i;
  if (cut == 0) return lines;
  return {keys.substr(0, cut), keys.substr(keys.find_first_not_of(' ', cut))};
}

// A new context starts with the highlight on its first key; the words
// follow the game's language.
void StripPad::Follow() {
  if (CurrentLanguage() != language_) {
    language_ = CurrentLanguage();
    redraw_ = true;
  }
  if (InputContextSerial() == serial_) return;
  serial_ = InputContextSerial();
  highlight_ = 0;
  redraw_ = true;
}

std::optional<std::vector<std::string>> StripPad::Changed() {
  Follow();
  if (!redraw_) return std::nullopt;
  redraw_ = false;
  return Lines();
}

std::vector<std::string> StripPad::Lines() const {
  const InputContext* c = CurrentInputContext();
  if (!c) return {};
  std::string keys;
  // Until a controller is used, a name's screen shows the keyboard's keys.
  const std::vector<std::string> choices = Choices(*c, padUsed_);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const bool lit = padUsed_ && i == highlight_;
    keys += (i == 0 ? "" : lit || (padUsed_ && i == highlight_ + 1) ? " " : "  ") + std::string(lit ? "[" : "") +
            choices[i] + (lit ? "]" : "");
  }
  const auto cp437 = [](std::string_view utf8) { return Utf8ToCp437(utf8).value_or(std::string(utf8)); };
  return {cp437(c->description.Now()), cp437(keys)};
}

bool StripPad::Button(const SDL_ControllerButtonEvent& e, bool replay, const Press& press) {
  Follow();
  const auto button = std::make_pair(e.which, e.button);
  if (e.type == SDL_CONTROLLERBUTTONUP) {
    const auto held = held_.find(button);
    if (held == held_.end()) return false;  // the controller's own key, if any, is let go
    press(held->second, false);
    held_.erase(held);
    return true;
  }
  const InputContext* c = CurrentInputContext();
  if (!c || JumpScreen(*c) || replay) return false;
  const std::vector<std::string_view> tokens = Tokens(*c);
  if (tokens.empty()) return false;
  const auto hold = [&](std::string_view token) {
    if (const auto before = held_.find(button); before != held_.end()) press(before->second, false);
    held_[button] = std::string(token);
    press(token, true);
  };
  switch (e.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_UP: highlight_ = (highlight_ + tokens.size() - 1) % tokens.size(); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: highlight_ = (highlight_ + 1) % tokens.size(); break;
    case SDL_CONTROLLER_BUTTON_A: hold(tokens[std::min(highlight_, tokens.size() - 1)]); break;
    case SDL_CONTROLLER_BUTTON_B: hold("<Esc>"); break;
    default: return false;
  }
  padUsed_ = true;
  redraw_ = true;
  return true;
}

}  // namespace hop
