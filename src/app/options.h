#pragma once
// The program's command line (doc/command-line.md).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/replay.h"
#include "pc/input_context.h"

namespace hop {

struct Options {
  std::optional<std::filesystem::path> dir;
  bool headless = false;
  KeyScript keys;  // parsed from --keys or --keys-file
  std::optional<std::uint64_t> seed;
  std::optional<std::uint32_t> rngConstant;
  std::optional<std::filesystem::path> dumpDir;
  std::optional<std::filesystem::path> trace;
  std::optional<std::filesystem::path> record;  // --record FILE
  // --replay FILE or --verify FILE (which also sets headless), read and parsed.
  std::optional<std::filesystem::path> replayFile;
  std::optional<Replay> replay;
  bool verify = false;
  // The window: start in full screen; whole-pixel scaling by this number.
  bool fullscreen = false;
  std::optional<int> scale;
  // The coach: --coach for free practice and the trial round, --coach=all
  // for every jump.
  enum class Coach : std::uint8_t { Off, Practice, All } coach = Coach::Off;
  // --lang en|fi: the language of the game's texts.
  std::optional<Language> lang;
  bool help = false;
  bool version = false;
};

struct OptionsParse {
  Options options;
  // One line naming the problem; the program then exits with status 2.
  std::optional<std::string> error;
};

// args: the arguments after the program name. --keys-file is read here, so
// that a malformed script is found before the game starts.
OptionsParse ParseOptions(const std::vector<std::string>& args);

// The language the game speaks: --lang, else HOPLAUS_LANG (`env`, null when
// unset), else Finnish whatever the locale says. A problem when the
// variable names no language of the game.
struct LanguageChoice {
  Language language = Language::Finnish;
  std::optional<std::string> error;
};
LanguageChoice ChooseLanguage(const Options& options, const char* env);

std::string UsageText();
std::string VersionText();

}  // namespace hop
