#include "host/web/web_keys.h"

#include <cstdint>

#include "core/cp437.h"

namespace hop {

namespace {

struct NamedKey {
  std::string_view code;
  Key key;
};

// Keys that type no text, by their place on the keyboard. The keypad's
// digits stand for the cursor keys when Num Lock is off: then their `key`
// is a name ("ArrowUp"), not a digit, and this table applies.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", {kKeyEnter, 0}},
    {"NumpadEnter", {kKeyEnter, 0}},
    {"Escape", {kKeyEsc, 0}},
    {"Backspace", {kKeyBackspace, 0}},
    {"ArrowUp", {0, kScanUp}},
    {"ArrowDown", {0, kScanDown}},
    {"ArrowLeft", {0, kScanLeft}},
    {"ArrowRight", {0, kScanRight}},
    {"Home", {0, kScanHome}},
    {"End", {0, kScanEnd}},
    {"PageUp", {0, 73}},
    {"PageDown", {0, 81}},
    {"Insert", {0, 82}},
    {"Delete", {0, 83}},
    {"Numpad8", {0, kScanUp}},
    {"Numpad2", {0, kScanDown}},
    {"Numpad4", {0, kScanLeft}},
    {"Numpad6", {0, kScanRight}},
    {"Numpad7", {0, kScanHome}},
    {"Numpad1", {0, kScanEnd}},
    {"Numpad9", {0, 73}},
    {"Numpad3", {0, 81}},
    {"Numpad0", {0, 82}},
    {"NumpadDecimal", {0, 83}},
    {"F1", {0, 59}},
    {"F2", {0, 60}},
    {"F3", {0, 61}},
    {"F4", {0, 62}},
    {"F5", {0, 63}},
    {"F6", {0, 64}},
    {"F7", {0, 65}},
    {"F8", {0, 66}},
    {"F9", {0, 67}},
    {"F10", {0, 68}},
};

// The one character `key` types, if it is a single character.
std::optional<char32_t> SingleCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const auto c = DecodeUtf8(key, 0);
  if (!c || c->length != key.size()) return std::nullopt;
  return c->code;
}

}  // namespace

WebKey TranslateWebKey(std::string_view code, std::string_view key, WebKeyModifiers mods) {
  // AltGr arrives as Ctrl+Alt on some systems: it types text.
  const bool ctrlOnly = mods.ctrl && !mods.alt;
  if (ctrlOnly && (code == "Pause" || code == "KeyC" || key == "Cancel")) return {WebKey::Kind::Break, {}};
  if (mods.meta || ctrlOnly) return {};  // the browser's and the system's shortcuts

  const std::optional<char32_t> ch = SingleCharacter(key);
  if (code == "Tab") return {WebKey::Kind::Key, mods.shift ? Key{0, 15} : Key{kKeyTab, 0}};
  // A keypad key with Num Lock on types its digit or point.
  if (!(code.starts_with("Numpad") && ch)) {
    for (const NamedKey& k : kNamedKeys)
      if (k.code == code) return {WebKey::Kind::Key, k.key};
  }
  if (!ch) return {};  // a modifier, a dead key, a key the PC did not have
  const std::optional<std::uint8_t> byte = UnicodeToCp437(*ch);
  if (!byte || *byte < 32) return {};
  return {WebKey::Kind::Key, Key{*byte, 0}};
}

}  // namespace hop
