/*
 * Holds the game's language and the input context in force as file-level state. A serial grows on
 * every change of context, so a reader can detect a change by comparing two serials.
 */
#include "pc/input_context.h"

namespace hop {

namespace {

Language gLanguage = Language::Finnish;
const InputContext* gContext = nullptr;
std::uint32_t gSerial = 0;

}  // namespace

Language CurrentLanguage() { return gLanguage; }
void SetLanguage(Language language) { gLanguage = language; }

std::string_view LanguageCode(Language language) { return language == Language::English ? "en" : "fi"; }

std::optional<Language> LanguageFromCode(std::string_view code) {
  if (code == "fi") return Language::Finnish;
  if (code == "en") return Language::English;
  return std::nullopt;
}

void EnterInputContext(const InputContext& context) {
  // Entering the context already in force leaves the serial alone.
  if (gContext == &context) return;
  gContext = &context;
  ++gSerial;
}

const InputContext* CurrentInputContext() { return gContext; }
std::uint32_t InputContextSerial() { return gSerial; }

void ResetInputContext() {
  gContext = nullptr;
  ++gSerial;
}

}  // namespace hop
