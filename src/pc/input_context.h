#pragma once
// What the game waits for, in words: each place where the game waits for a
// key declares its input context (the game's table is game/input_contexts),
// and the hosts show the context's keys and description around the picture
// (the window's key strip, the page's buttons). Nothing the game does
// depends on it, and nothing of it is drawn into the emulated screen.
//
// The language of the game's texts lives here too, so that the hosts can
// pick the labels in the language the game speaks.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hop {

enum class Language : std::uint8_t { Finnish, English };

// Finnish unless the command line or HOPLAUS_LANG chose English.
Language CurrentLanguage();
void SetLanguage(Language language);
// "fi" or "en", and back (nothing for any other text).
std::string_view LanguageCode(Language language);
std::optional<Language> LanguageFromCode(std::string_view code);

// A text in both languages (UTF-8).
struct Bilingual {
  std::string_view fi, en;
  std::string_view In(Language language) const { return language == Language::English ? en : fi; }
  std::string_view Now() const { return In(CurrentLanguage()); }
};

// One key of the strip: a key-script token (`1`, `t`, `<Enter>`, `<Up>`,
// `<Space>` …) and what it does here.
struct StripKey {
  std::string_view token;
  Bilingual label;
};

struct InputContext {
  std::string_view id;  // "main_menu", "flight" …
  Bilingual description;
  std::span<const StripKey> keys;
  bool textEntry = false;  // a name is typed here
};

// The game enters a context (the same one again changes nothing).
void EnterInputContext(const InputContext& context);
// The context in force; null before the game's first wait.
const InputContext* CurrentInputContext();
// Grows each time the context changes.
std::uint32_t InputContextSerial();
// Back to no context (tests, a new game).
void ResetInputContext();

}  // namespace hop
