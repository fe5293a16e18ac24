// The game in English and in Finnish, through the program: the same game,
// the same screens at the same moments, only the words different; Finnish,
// the default whatever the locale says, byte for byte as it always was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const fs::path kData = fs::path(HOPLAUS_SOURCE_DIR) / "data";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

struct Played {
  int status = -1;
  std::string err, trace;
  std::vector<std::string> index;  // index.tsv's lines
  std::vector<std::string> text, attr;  // every snapshot's .txt and .attr
};

class LanguageProgramTest : public ::testing::Test {
 protected:
  // Runs a fresh copy of the game's data with `keys`; `env` and `args` choose the language.
  Played Play(const std::string& keys, const std::string& args, const std::string& env = "") {
    const fs::path root = temp_ / std::to_string(++runs_);
    const fs::path dir = root / "game", dump = root / "dump";
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(kData))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    fs::path script = root / "keys";
    temp_.Write(std::to_string(runs_) + "/keys", keys);
    const std::string command = "env -u HOPLAUS_LANG " + env + " '" + HOPLAUS_BINARY +
                                "' --headless --rng-constant 999 --dir '" + dir.string() + "' --dump-dir '" +
                                dump.string() + "' --trace '" + (root / "trace").string() + "' --keys-file '" +
                                script.string() + "' " + args + " >/dev/null 2>'" + (root / "err").string() + "'";
    const int raw = std::system(command.c_str());
    Played r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = ReadFile(root / "err");
    if (fs::exists(root / "trace")) r.trace = ReadFile(root / "trace");
    if (!fs::exists(dump / "index.tsv")) return r;
    r.index = Lines(ReadFile(dump / "index.tsv"));
    for (std::size_t k = 1; k <= r.index.size(); ++k) {
      char stem[16];
      std::snprintf(stem, sizeof stem, "%04zu.", k);
      r.text.push_back(ReadFile(dump / (stem + std::string("txt"))));
      r.attr.push_back(ReadFile(dump / (stem + std::string("attr"))));
    }
    return r;
  }

  testing::TempDir temp_;
  int runs_ = 0;
};

std::string JumpScriptLine(const std::string& file, int line) {
  const auto lines = Lines(ReadFile(kData / "jumps" / file));
  return lines.size() == 2 ? lines.at(static_cast<std::size_t>(line)) : "missing " + file;
}

// Every screen of the game: registration, the settings, practice on every
// hill with its stored jumps, and a whole season with the trial round, its
// boards, standings, statistics, the final standings, the top ten and the
// farewell.
std::string EveryScreen() {
  std::string keys = "3Anna<Enter><Enter>4<Enter>3<Enter>1<Enter>1<Enter><Enter>";
  for (int hill = 0; hill < 15; ++hill)
    for (const char* which : {"good", "best"}) {
      char name[32];
      std::snprintf(name, sizeof name, "hill%02d-%s.keys", hill, which);
      keys += JumpScriptLine(name, 0) + JumpScriptLine(name, 1) + "\n";
    }
  keys += "1<Enter>";
  for (int c = 1; c <= 15; ++c) {
    char name[32];
    std::snprintf(name, sizeof name, "hill%02d-good.keys", c - 1);
    const std::string jump = JumpScriptLine(name, 1);
    // The trial jump, round 1 and its board, round 2, its board and the
    // standings (once with the statistics).
    keys += jump + jump + " " + jump + " " + (c == 3 ? "t " : " ") + "\n";
  }
  return keys + "  5<Enter>";
}

TEST_F(LanguageProgramTest, EnglishPlaysTheSameGameOnTheSameScreensWithOtherWords) {
  const std::string keys = EveryScreen();
  const Played fi = Play(keys, "--lang fi");
  const Played en = Play(keys, "--lang en");
  ASSERT_EQ(fi.status, 0) << fi.err;
  ASSERT_EQ(en.status, 0) << en.err;
  ASSERT_GT(fi.index.size(), 200u);

  // The same jumps, marks, totals, boards and standings; the same screens at
  // the same retraces with the cursor in the same cell, in the same colours.
  EXPECT_EQ(en.trace, fi.trace);
  EXPECT_EQ(en.index, fi.index);
  ASSERT_EQ(en.attr.size(), fi.attr.size());
  std::set<std::string> translated;
  for (std::size_t k = 0; k < fi.attr.size(); ++k) {
    SCOPED_TRACE("snapshot " + std::to_string(k + 1));
    EXPECT_EQ(en.attr[k], fi.attr[k]);
    if (en.text[k] != fi.text[k]) translated.insert(fi.index[k].substr(5, 4));
  }
  EXPECT_EQ(translated, (std::set<std::string>{"text", "grap"}));

  // No Finnish word of the game is left in English (names of hills and
  // jumpers are names, and stay).
  for (const char* word : {"Valintasi", "Ilmoit", "Kierros", "Osakilp", "Paina jotain", "Liikkeelle",
                           "Hypyn pituus", "Kok:", "TULOSTAULU", "TILANNE", "TILASTOT", "Yhteens", "Nimi",
                           "ASETUKSET", "Päällä", "Pois", "Kymmenen", "Joko riitti", "Paras", "lopettaa"}) {
    for (std::size_t k = 0; k < en.text.size(); ++k)
      EXPECT_EQ(en.text[k].find(word), std::string::npos) << word << " in snapshot " << k + 1;
  }
  EXPECT_NE(en.text.front().find("2 - Free practice"), std::string::npos);
}

TEST_F(LanguageProgramTest, FinnishIsTheDefaultWhateverTheLocaleSays) {
  const std::string keys = "4<Enter>2<Enter><Space><Enter>" + JumpScriptLine("hill00-good.keys", 1) + "5<Enter>";
  const Played chosen = Play(keys, "--lang fi");
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  for (const char* env : {"LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8", "LANGUAGE=en LANG=C"}) {
    SCOPED_TRACE(env);
    const Played dflt = Play(keys, "", env);
    EXPECT_EQ(dflt.text, chosen.text);
    EXPECT_EQ(dflt.trace, chosen.trace);
  }
  // The variable chooses English; the option wins over it.
  const Played en = Play(keys, "--lang en");
  EXPECT_EQ(Play(keys, "", "HOPLAUS_LANG=en").text, en.text);
  EXPECT_EQ(Play(keys, "--lang fi", "HOPLAUS_LANG=en").text, chosen.text);

  // A language the game does not speak is refused before the game starts.
  for (const auto& [args, env] : std::vector<std::pair<std::string, std::string>>{
           {"--lang sv", ""}, {"--lang", ""}, {"", "HOPLAUS_LANG=de"}}) {
    SCOPED_TRACE(args + env);
    const Played bad = Play(keys, args, env);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find(args.empty() ? "HOPLAUS_LANG" : "--lang"), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.index.empty());
  }
}

}  // namespace
}  // namespace hop
