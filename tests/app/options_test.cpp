/*
 * Tests the command-line parser and the game folder's first set-up. ParseOptions returns an
 * OptionsParse whose error, when set, is the one line shown to the user, and whose options are
 * read only when there is no error. The cases check each option's value, each refused line, the
 * key script file's size and kind limits, and which of help and version a line asks for. The last
 * test runs SetUpGameDirectory twice on a fresh temporary folder to check that only the first run
 * fills it.
 */
#include "app/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/game_dir.h"
#include "app/version.h"
#include "test_support.h"

namespace hop {
namespace {

TEST(Options, ReadsEveryOption) {
  // The seed is the largest 64-bit unsigned value and is taken whole, and --rng-constant is given
  // in its name=value form.
  const OptionsParse p =
      ParseOptions({"--dir", "g", "--headless", "--keys", "5<Enter>", "--seed", "18446744073709551615",
                    "--rng-constant=3", "--dump-dir", "d", "--trace", "t.json"});
  ASSERT_FALSE(p.error) << *p.error;
  const Options& o = p.options;
  EXPECT_EQ(o.dir, std::filesystem::path("g"));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.keys.keys.size(), 2u);
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.rngConstant, 3u);
  EXPECT_EQ(o.dumpDir, std::filesystem::path("d"));
  EXPECT_EQ(o.trace, std::filesystem::path("t.json"));

  // The window options are read on a line of their own, because --scale and --fullscreen together
  // with --headless are refused below.
  const OptionsParse w = ParseOptions({"--fullscreen", "--scale", "3"});
  ASSERT_FALSE(w.error) << *w.error;
  EXPECT_TRUE(w.options.fullscreen);
  EXPECT_EQ(w.options.scale, 3);
}

TEST(Options, BadCommandLinesGiveOneLineNamingTheProblem) {
  const struct {
    std::vector<std::string> args;
    // Each case needs only a fragment of the message, so the rest of its wording can change
    // without breaking the test.
    const char* named;  // the line must contain this
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--dir"}, "--dir"},
      {{"--headless", "--keys"}, "--keys"},
      {{"--seed", "x1"}, "x1"},
      {{"--seed", "-1"}, "-1"},
      {{"--rng-constant", "4294967296"}, "4294967296"},
      {{"--headless", "--keys", "ab<Foo>"}, "\"<Foo>\" at character 2"},
      {{"--keys", "a", "--keys-file", "f"}, "--keys-file"},
      {{"--keys-file", "/nonexistent/script"}, "/nonexistent/script"},
      {{"--keys-file", "/dev/zero"}, "/dev/zero"},  // not a regular file: never read
      {{"--bad\noption"}, "--bad\\x0aoption"},    // what the user typed stays on one line
      {{"--headless", "--keys", "<a\rb>"}, "\"<a\\x0db>\""},
      {{"--keys-file", "/"}, "cannot read the key script file /"},
      {{"--headless", "--keys", "<wait 999999999999>a<wait 1>b"}, "\"<wait 1>\" at character 20"},
      {{"--dump-dir", "d"}, "--headless"},
      {{"stray"}, "stray"},
      {{"--headless", "--headless"}, "--headless"},
      {{"--replay", "/nonexistent/replay"}, "/nonexistent/replay"},
      {{"--replay", "r", "--seed", "1"}, "--seed"},
      {{"--replay", "r", "--keys", "a"}, "--keys"},
      {{"--verify", "r", "--rng-constant", "1"}, "--rng-constant"},
      {{"--replay", "r", "--record", "s"}, "--record"},
      {{"--replay", "r", "--verify", "s"}, "--verify"},
      {{"--verify", "r", "--headless"}, "--headless"},
      {{"--scale", "0"}, "\"0\""},
      {{"--scale", "17"}, "\"17\""},
      {{"--scale", "2.5"}, "\"2.5\""},
      {{"--headless", "--scale", "2"}, "--scale"},
      {{"--headless", "--fullscreen"}, "--fullscreen"},
  };
  // SCOPED_TRACE shows only the first argument, so cases that share a first argument are told
  // apart by their named fragment.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const OptionsParse p = ParseOptions(c.args);
    ASSERT_TRUE(p.error);
    EXPECT_NE(p.error->find(c.named), std::string::npos) << *p.error;
    // A newline or carriage return the user typed must come back escaped, as in "--bad\x0aoption",
    // so the message never runs onto a second line.
    EXPECT_EQ(p.error->find('\n'), std::string::npos) << *p.error;
  }
}

// A script file is read up to 1 MB; a FIFO is refused at once, never waited on.
TEST(Options, AScriptFileIsARegularFileOfAtMostOneMegabyte) {
  // The process id in the name keeps test runs started at the same time from sharing one file.
  const auto file = std::filesystem::temp_directory_path() / ("hoplaus-keys-" + std::to_string(::getpid()));
  const struct {
    std::size_t bytes;
    const char* error;  // none: read
  } cases[] = {{kMaxKeyScriptBytes, nullptr}, {kMaxKeyScriptBytes + 1, "is larger than 1 MB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::ofstream(file) << std::string(c.bytes, 'a');
    const OptionsParse p = ParseOptions({"--headless", "--keys-file", file.string()});
    if (c.error) {
      ASSERT_TRUE(p.error);
      EXPECT_NE(p.error->find(c.error), std::string::npos) << *p.error;
    } else {
      ASSERT_FALSE(p.error) << *p.error;
      // Each 'a' is one key, so the key count equals the byte count.
      EXPECT_EQ(p.options.keys.keys.size(), c.bytes);
    }
  }
  std::filesystem::remove(file);
  // A FIFO with no writer would block a plain open, so the parser must turn it down without
  // waiting.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const OptionsParse p = ParseOptions({"--headless", "--keys-file", file.string()});
  // The FIFO is removed before the assertions so that a failing ASSERT does not leave it behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(p.error);
  EXPECT_NE(p.error->find("cannot read the key script file"), std::string::npos) << *p.error;
}

TEST(Options, ReadsAScriptFile) {
  const testing::TempDir temp;
  const auto file = temp / "keys";
  // The CRLF after "5" and the LF after "<Enter>" both end a line, giving two keys.
  std::ofstream(file) << "5\r\n<Enter>\n";
  const OptionsParse p = ParseOptions({"--headless", "--keys-file", file.string()});
  ASSERT_FALSE(p.error) << *p.error;
  EXPECT_EQ(p.options.keys.keys.size(), 2u);
}

// The version -v shows and replays record is the project's.
TEST(Options, TheVersionIsTheProjects) {
  std::ifstream cmake(std::string(HOPLAUS_SOURCE_DIR) + "/CMakeLists.txt");
  std::string text((std::istreambuf_iterator<char>(cmake)), std::istreambuf_iterator<char>());
  // The trailing space stops a version such as 1.2 from matching inside a longer one such as 1.20.
  EXPECT_NE(text.find("VERSION " + std::string(kGameVersion) + " "), std::string::npos);
  EXPECT_EQ(VersionText(), "Pemmari Hoplaus " + std::string(kGameVersion) + "\n");
}

TEST(Options, HelpAndVersionHaveTheirShortForms) {
  const struct {
    std::vector<std::string> args;
    bool help, version;
  } cases[] = {
      {{"-h"}, true, false},
      {{"--help"}, true, false},
      {{"-v"}, false, true},
      {{"--version"}, false, true},
      {{"--dump-dir", "d", "-h"}, true, false},  // help wins over an otherwise bad line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const OptionsParse p = ParseOptions(c.args);
    ASSERT_FALSE(p.error) << *p.error;
    EXPECT_EQ(p.options.help, c.help);
    EXPECT_EQ(p.options.version, c.version);
  }
  // Asking for help twice is a repeated option and is refused, as an unknown short option is.
  EXPECT_TRUE(ParseOptions({"-h", "--help"}).error);
  EXPECT_TRUE(ParseOptions({"-x"}).error);
}

TEST(GameDirectory, IsMadeOnceAndNeverChangedAfterwards) {
  namespace fs = std::filesystem;
  const testing::TempDir temp;
  const fs::path& root = temp.Path();
  const fs::path dir = root / "share" / "pemmari-hoplaus";
  // An empty result means the set-up succeeded.
  ASSERT_FALSE(SetUpGameDirectory(dir, fs::path(HOPLAUS_SOURCE_DIR) / "data"));
  for (const auto& e : fs::directory_iterator(fs::path(HOPLAUS_SOURCE_DIR) / "data"))
    if (e.is_regular_file()) {
      EXPECT_TRUE(fs::exists(dir / e.path().filename())) << e.path();
    }
  // Once the folder exists, a second set-up leaves it as it is and does not restore a file the
  // player deleted.
  fs::remove(dir / "sini.txt");
  ASSERT_FALSE(SetUpGameDirectory(dir, fs::path(HOPLAUS_SOURCE_DIR) / "data"));
  EXPECT_FALSE(fs::exists(dir / "sini.txt"));  // a file deleted from it stays missing
  // No stray set-up folders are left beside it.
  int entries = 0;
  // share must hold only the game folder, so any temporary folders used while setting it up have
  // been removed.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root / "share")) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace hop
