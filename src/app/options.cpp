/*
 * Turns the command-line words into Options and checks how they combine; it also supplies the help
 * and version texts and the language choice. ParseOptions works in two stages. The loop recognises
 * each word, refuses repeats and unknown words, and stores each value, reading a keys file as soon
 * as it is named. The checks after the loop refuse combinations, load and parse a replay, and
 * parse the key script last. Parsing stops at the first error, with Options filled only that far,
 * and messages that echo the user's words go through OneLine.
 */
#include "app/options.h"

#include <charconv>
#include <limits>
#include <set>

#include "app/version.h"
#include "core/files.h"
#include "core/terminal_text.h"

namespace hop {

namespace {

template <typename T>
std::optional<T> ParseUnsigned(const std::string& s) {
  // Requiring a digit first refuses an empty string and a minus sign, which from_chars would
  // accept for the signed int used by --scale.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number too large for T gives a range error, and trailing text such as "12x" leaves end
  // short; either one refuses the whole value.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A message names what the user typed, which may hold line ends and other
// controls: they are shown as escapes, so the message stays one line.
std::string OneLine(const std::string& message) { return TerminalSafe(message); }

}  // namespace

std::string UsageText() {
  return "usage: hoplaus [--dir DIR] [--headless] [--keys SCRIPT | --keys-file FILE]\n"
         "               [--seed N] [--rng-constant V] [--dump-dir DIR] [--trace FILE]\n"
         "               [--record FILE | --replay FILE | --verify FILE]\n"
         "               [--fullscreen] [--scale N] [--lang en|fi] [--coach[=all]]\n"
         "\n"
         "  --dir DIR          the game directory (topten.ski, sini.txt, screen00.pcx ...);\n"
         "                     default: $XDG_DATA_HOME/pemmari-hoplaus or ~/.local/share/pemmari-hoplaus\n"
         "  --headless         no window, no sound, a virtual clock; keys only from the script\n"
         "  --keys SCRIPT      keys to type, e.g. '5<Enter>' (<Esc>, <Up>, <F1>, <wait N>, <at N>, <lt>)\n"
         "  --keys-file FILE   the same, read from a file\n"
         "  --seed N           seed of the random generator (default: the clock)\n"
         "  --rng-constant V   testing aid: every Random(N) gives min(V, N - 1)\n"
         "  --dump-dir DIR     headless: screen snapshots and index.tsv\n"
         "  --trace FILE       one JSON object per line for the game's events\n"
         "  --record FILE      write a replay of the session to FILE\n"
         "  --replay FILE      play a replay (on a scratch copy of the game directory)\n"
         "  --verify FILE      replay headless, print each jump and the season's result;\n"
         "                     status 0 when it gives what the replay claims\n"
         "  --fullscreen       the window: start in full screen (Alt+Enter switches)\n"
         "  --scale N          the window: enlarge by whole pixels, N times (1-16), black borders;\n"
         "                     default: fill the window, sharp\n"
         "  --lang en|fi       the game's texts in English or Finnish (default: HOPLAUS_LANG,\n"
         "                     else Finnish); the keys stay the same\n"
         "  --coach            the coach in free practice and the trial round: the in-run\n"
         "                     shown, and what each key of the jump did and cost\n"
         "  --coach=all        the coach in every jump, the cup's too\n"
         "  -h, --help         print this and exit\n"
         "  -v, --version      print the version and exit\n"
         "\n"
         "A jump: any key starts down the in-run; Up takes off at the edge of the table;\n"
         "Left raises the body, Right lowers it towards flat; land with t (telemark) or\n"
         "r (both feet) before the skis touch the snow; Esc cancels the jump.\n"
         "\n"
         "In the window F12 saves a screenshot (into $XDG_PICTURES_DIR, else the game\n"
         "directory). A game controller types the game's keys:\n"
         "  D-pad, left stick  arrow keys\n"
         "  A, Start           Enter\n"
         "  B, Back            Esc\n"
         "  X                  t (telemark landing)\n"
         "  Y                  r (landing on both feet)\n"
         "In the menus and boards the D-pad moves along the key strip (F1), A presses\n"
         "the key there and B is Esc; where a name is typed, along an on-screen keyboard.\n";
}

std::string VersionText() { return std::string("Pemmari Hoplaus ") + kGameVersion + "\n"; }

// --lang wins over the environment. An unset or empty variable leaves c.language as constructed,
// and a bad value sets an error and also leaves it unchanged.
LanguageChoice ChooseLanguage(const Options& options, const char* env) {
  LanguageChoice c;
  if (options.lang) {
    c.language = *options.lang;
  } else if (env && *env) {
    if (const auto chosen = LanguageFromCode(env))
      c.language = *chosen;
    else
      c.error = OneLine(std::string("HOPLAUS_LANG needs en or fi, not \"") + env + "\"");
  }
  return c;
}

OptionsParse ParseOptions(const std::vector<std::string>& args) {
  OptionsParse r;
  Options& o = r.options;
  // Holds the long names after any = is split off, so -h with --help, or --seed=1 with --seed 2,
  // counts as given twice.
  std::set<std::string> seen;
  std::optional<std::string> script;
  std::string scriptSource;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    // Short forms become long names before any check, so messages name the long form.
    if (name == "-h") name = "--help";
    if (name == "-v") name = "--version";
    std::optional<std::string> value;
    // Only a word starting with -- can carry =value: "--seed=5" splits into --seed and 5, while a
    // single-dash word keeps any = in its name.
    if (name.rfind("--", 0) == 0) {
      if (const auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    auto fail = [&](std::string message) {
      r.error = OneLine(std::move(message));
      return r;
    };
    static const std::set<std::string> kFlags = {"--headless", "--help", "--version", "--fullscreen"};
    static const std::set<std::string> kWithValue = {"--dir",      "--keys",         "--keys-file", "--seed",
                                                     "--dump-dir", "--rng-constant", "--trace",     "--scale",
                                                     "--record",   "--replay",       "--verify",    "--lang"};
    // --coach is the only option whose value is optional, and =all is the only value it accepts.
    if (name == "--coach") {
      if (value && *value != "all") return fail("--coach takes =all or nothing, not \"" + *value + "\"");
    } else if (kFlags.count(name)) {
      if (value) return fail("option " + name + " takes no argument");
    } else if (kWithValue.count(name)) {
      // Without =, the next word is taken as the value whatever it looks like, so in --dir
      // --headless the directory is "--headless".
      if (!value) {
        if (i + 1 >= args.size()) return fail("option " + name + " needs an argument");
        value = args[++i];
      }
    } else if (name.rfind("-", 0) == 0) {
      return fail("unknown option " + name);
    } else {
      return fail("unexpected argument " + name);
    }
    // The repeat check comes after the form checks, so a malformed second use reports its form
    // first.
    if (!seen.insert(name).second) return fail("option " + name + " given twice");

    if (name == "--headless")
      o.headless = true;
    else if (name == "--help")
      o.help = true;
    else if (name == "--version")
      o.version = true;
    else if (name == "--fullscreen")
      o.fullscreen = true;
    else if (name == "--coach")
      o.coach = value ? Options::Coach::All : Options::Coach::Practice;
    else if (name == "--dir")
      o.dir = *value;
    else if (name == "--dump-dir")
      o.dumpDir = *value;
    else if (name == "--trace")
      o.trace = *value;
    else if (name == "--record")
      o.record = *value;
    else if (name == "--replay" || name == "--verify") {
      // --replay and --verify are separate names in seen, so only this check catches the pair.
      if (o.replayFile) return fail("--replay and --verify given together");
      o.replayFile = *value;
      o.verify = name == "--verify";
    } else if (name == "--seed") {
      o.seed = ParseUnsigned<std::uint64_t>(*value);
      if (!o.seed) return fail("--seed needs an unsigned integer, not \"" + *value + "\"");
    } else if (name == "--rng-constant") {
      o.rngConstant = ParseUnsigned<std::uint32_t>(*value);
      if (!o.rngConstant) return fail("--rng-constant needs an unsigned integer, not \"" + *value + "\"");
    } else if (name == "--lang") {
      o.lang = LanguageFromCode(*value);
      if (!o.lang) return fail("--lang needs en or fi, not \"" + *value + "\"");
    } else if (name == "--scale") {
      const auto n = ParseUnsigned<int>(*value);
      if (!n || *n < 1 || *n > 16)
        return fail("--scale needs a whole number from 1 to 16, not \"" + *value + "\"");
      o.scale = *n;
    } else if (name == "--keys") {
      if (script) return fail("--keys and --keys-file given together");
      script = *value;
      scriptSource = "--keys";
    } else if (name == "--keys-file") {
      if (script) return fail("--keys and --keys-file given together");
      // With cutAtLimit false, a file over the limit comes back as TooLarge instead of cut short.
      FileRead in = ReadRegularFile(*value, kMaxKeyScriptBytes, /*cutAtLimit=*/false);
      if (in.result == FileRead::Result::TooLarge)
        return fail("the key script file " + *value + " is larger than " +
                    std::to_string(kMaxKeyScriptBytes / 1024 / 1024) + " MB");
      if (in.result != FileRead::Result::Ok) return fail("cannot read the key script file " + *value);
      script = std::move(in.bytes);
      scriptSource = *value;
    }
  }
  // Help and version skip every combination check, so --help with --dump-dir alone still prints
  // help.
  if (o.help || o.version) return r;
  if (o.replayFile) {
    // Everything that decides the play comes from the replay.
    const char* mode = o.verify ? "--verify" : "--replay";
    // Any of these given with a replay is refused, whichever came first on the line.
    for (const char* other : {"--keys", "--keys-file", "--seed", "--rng-constant", "--record"})
      if (seen.count(other)) {
        r.error = OneLine(std::string(mode) + " and " + other + " given together");
        return r;
      }
    // --verify turns headless on itself below, so an explicit --headless or --dump-dir with it is
    // refused here.
    if (o.verify && (o.headless || o.dumpDir)) {
      r.error = OneLine(std::string("--verify and ") + (o.headless ? "--headless" : "--dump-dir") +
                        " given together");
      return r;
    }
    // A replay is a key script with its header and claims: a few kilobytes
    // more than the keys.
    const FileRead in = ReadRegularFile(*o.replayFile, 2 * kMaxKeyScriptBytes, /*cutAtLimit=*/false);
    if (in.result != FileRead::Result::Ok) {
      r.error = OneLine(in.result == FileRead::Result::TooLarge
                            ? "the replay " + o.replayFile->string() + " is too large"
                            : "cannot read the replay " + o.replayFile->string());
      return r;
    }
    ReplayParse replay = ParseReplay(in.bytes);
    if (replay.error) {
      r.error = OneLine(o.replayFile->string() + ": " + *replay.error);
      return r;
    }
    o.replay = std::move(replay.replay);
    // Set only after the checks above, so --verify with --fullscreen or --scale fails in the
    // window check below.
    if (o.verify) o.headless = true;
  }
  // Runs after --verify may have set headless; --verify with --dump-dir has already been refused.
  if (o.dumpDir && !o.headless) {
    r.error = "--dump-dir needs --headless";
    return r;
  }
  if (o.headless && (o.fullscreen || o.scale)) {
    r.error = std::string(o.fullscreen ? "--fullscreen" : "--scale") + " is for the window, not --headless";
    return r;
  }
  // The script is parsed last, after every option check. A file's errors get its path as a prefix,
  // while --keys errors get none.
  if (script) {
    KeyScriptParse parsed = ParseKeyScript(*script);
    if (parsed.error) {
      r.error =
          OneLine((scriptSource == "--keys" ? std::string() : scriptSource + ": ") + parsed.error->Message());
      return r;
    }
    // The parsed script replaces o.keys; with a replay loaded, --keys and --keys-file were already
    // refused.
    o.keys = std::move(parsed.script);
  }
  return r;
}

}  // namespace hop
