#include "host/sdl/keyboard.h"

#include "core/cp437.h"

namespace hop {

namespace {

// The cursor pad, and the keypad keys that stand for it without Num Lock
// (with Num Lock they type digits), with their scan codes.
struct CursorKey {
  SDL_Scancode key, keypad;
  std::uint8_t scan;
};
constexpr CursorKey kCursorPad[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, kScanUp},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, kScanDown},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, kScanLeft},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, kScanRight},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, kScanHome},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, kScanEnd},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, kScanPageUp},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, kScanPageDown},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, kScanInsert},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, kScanDelete},
};

// The BIOS code of a key that types no text, if it has one.
std::optional<Key> KeyOf(const SDL_Keysym& k) {
  switch (k.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key{kKeyEnter, 0};
    case SDL_SCANCODE_ESCAPE: return Key{kKeyEsc, 0};
    case SDL_SCANCODE_BACKSPACE: return Key{kKeyBackspace, 0};
    case SDL_SCANCODE_TAB: return (k.mod & KMOD_SHIFT) ? Key{0, kScanShiftTab} : Key{kKeyTab, 0};
    default: break;
  }
  if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F10)
    return Key{0, static_cast<std::uint8_t>(kScanF1 + (k.scancode - SDL_SCANCODE_F1))};
  const bool numLock = k.mod & KMOD_NUM;
  for (const CursorKey& c : kCursorPad)
    if (k.scancode == c.key || (!numLock && k.scancode == c.keypad)) return Key{0, c.scan};
  return std::nullopt;
}

// Typed text split into its characters (each a UTF-8 sequence).
std::vector<std::string_view> Characters(std::string_view utf8) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= utf8.size(); ++i)
    if (i == utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      out.push_back(utf8.substr(start, i - start));
      start = i;
    }
  return out;
}

}  // namespace

bool IsModifier(SDL_Scancode s) {
  return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_CAPSLOCK ||
         s == SDL_SCANCODE_NUMLOCKCLEAR || s == SDL_SCANCODE_SCROLLLOCK || s == SDL_SCANCODE_MODE;
}

KeyPress TranslateKeyDown(const SDL_Keysym& k) {
  using Action = KeyPress::Action;
  if (IsModifier(k.scancode)) return {Action::None, std::nullopt};
  const bool alt = k.mod & KMOD_ALT;
  const bool ctrl = k.mod & KMOD_CTRL;
  if (alt && (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER))
    return {Action::FullScreen, std::nullopt};
  if (k.scancode == SDL_SCANCODE_F12) return {Action::Screenshot, std::nullopt};
  if (k.scancode == SDL_SCANCODE_F2) return {Action::Coach, std::nullopt};
  if (ctrl && (k.scancode == SDL_SCANCODE_PAUSE || k.sym == SDLK_c)) return {Action::Break, std::nullopt};
  return {Action::Type, KeyOf(k)};
}

std::vector<Key> TranslateText(std::string_view utf8) {
  std::vector<Key> keys;
  for (std::string_view ch : Characters(utf8)) {
    const auto bytes = Utf8ToCp437(ch);
    if (!bytes || bytes->size() != 1) continue;  // no code page 437 byte: ignored
    const auto byte = static_cast<std::uint8_t>((*bytes)[0]);
    if (byte < 32) continue;
    keys.push_back(Key{byte, 0});
  }
  return keys;
}

KeyPress::Action Keyboard::KeyDown(const SDL_KeyboardEvent& event, Clock::time_point now) {
  // The window system's own repeat (and the text it types) is ignored: the
  // emulated keyboard repeats by itself.
  lastKeyDownRepeated_ = event.repeat != 0;
  if (event.repeat) return KeyPress::Action::None;
  const KeyPress press = TranslateKeyDown(event.keysym);
  switch (press.action) {
    case KeyPress::Action::None: break;
    case KeyPress::Action::Type:
      // It becomes the held key; a key that types text learns what it types
      // from the text event that follows.
      repeat_.Press(event.keysym.scancode, now);
      if (press.key) {
        repeat_.AlsoTypes(*press.key);
        Deliver(*press.key);
      }
      break;
    case KeyPress::Action::Break:
      repeat_.LetGo();
      typed_.push_back(ScriptKey{{}, true, false});
      break;
    default: repeat_.LetGo(); break;
  }
  return press.action;
}

void Keyboard::KeyUp(const SDL_KeyboardEvent& event) { Release(event.keysym.scancode); }

void Keyboard::Press(int source, Key key, Clock::time_point now) {
  repeat_.Press(static_cast<std::uint64_t>(source), now);
  repeat_.AlsoTypes(key);
  Deliver(key);
}

void Keyboard::Release(int source) { repeat_.Release(static_cast<std::uint64_t>(source)); }

void Keyboard::Text(const char* utf8) {
  if (lastKeyDownRepeated_) return;
  for (const Key& key : TranslateText(utf8)) {
    repeat_.AlsoTypes(key);
    Deliver(key);
  }
}

void Keyboard::Deliver(Key key) { typed_.push_back(ScriptKey{key}); }

std::deque<ScriptKey> Keyboard::TakeTyped() {
  std::deque<ScriptKey> keys;
  keys.swap(typed_);
  return keys;
}

}  // namespace hop
