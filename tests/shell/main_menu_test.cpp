/*
 * Tests the main menu by running the whole game through a host that records the text screen at
 * every key wait and types one queued line per wait. Each test queues keys, runs the game until it
 * exits or the queue runs dry, and then checks the screen. The checks cover the four menu panels,
 * that lines which are not a choice leave the menu unchanged, that choice five leaves the save
 * file byte for byte and shows a farewell, and that start-up failures end with their own messages.
 */
#include "shell/main_menu.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/cp437.h"
#include "core/files.h"
#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

using testing::ReadFile;

// Remembers the text screen each time the game blocks for a key, and types
// a whole line at a time, as a quick typist would.
class RecordingHost : public testing::TestHost {
 public:
  // The snapshot is taken before any key is typed, so screens[i] is what stood on screen at wait
  // i. An empty queue ends the program with status 3, which is the status Run returns once the
  // typed keys are used up.
  void WaitForKey() override {
    screens.push_back(Console().cells);
    ++blockingWaits;
    if (queue.empty()) ExitProgram(3, ExitKind::InputExhausted);
    // The queue is popped after end is set, so the carriage return itself is typed and removed.
    // Example: with "x\r0\r" queued, one wait types 'x' and '\r' and leaves "0\r".
    for (bool end = false; !end && !queue.empty(); queue.pop_front()) {
      end = queue.front().ch == '\r';
      TypeKey(queue.front());
    }
  }
  // One whole text screen per blocking wait, in order.
  std::vector<std::array<Cell, kTextColumns * kTextRows>> screens;
};

class MainMenuTest : public testing::GameTest {
 protected:
  MainMenuTest() {
    // Members are built before this body runs, so dir_ already names the temporary directory that
    // the two start-up files are copied into.
    SetHost(&recorder);
    for (const char* f : {"topten.ski", "sini.txt"})
      fs::copy_file(fs::path(HOPLAUS_SOURCE_DIR) / "data" / f, dir_ / f);
  }
  // Queues the keys and returns the game's exit status.
  int Run(std::string_view keys) {
    recorder.Type(keys);
    return ExitStatusOf(RunGame);
  }
  // The text at screen (column, row) and the attribute of its first cell.
  static void ExpectText(int column, int row, std::string_view text, std::uint8_t attr) {
    SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
    EXPECT_EQ(Row(row, column, column + static_cast<int>(text.size()) - 1), text);
    // Unlike a check on the first cell only, every cell of the text must carry attr.
    for (int i = 0; i < static_cast<int>(text.size()); ++i) EXPECT_EQ(Attr(column + i, row), attr);
  }
  RecordingHost recorder;
  testing::TempGameDir tempDir_;
  const fs::path dir_ = tempDir_.Path();
};

TEST_F(MainMenuTest, DrawsItsFourPanelsFromTheSharedData) {
  EXPECT_EQ(Run(""), 3);  // waits at the prompt with no keys left
  // The title and the choices: red panel, white text.
  ExpectText(3, 3, "    --- PEMMARI HOPLAUS v1.5ß --- "_cp, 0x4F);
  ExpectText(3, 7, "       1 - PemmariCup", 0x4F);
  ExpectText(3, 11, "       5 - Paluu Dos:iin", 0x4F);
  ExpectText(3, 13, "       Valintasi: ", 0x4F);
  // The cursor waits just past the prompt: column 3 plus the 18 characters of "       Valintasi: "
  // gives 21.
  EXPECT_EQ(ScreenCursorColumn(), 21);
  EXPECT_EQ(ScreenCursorRow(), 13);
  // The top ten: cyan panel, white heading, yellow rows.
  ExpectText(40, 10, "  Kymmenen kauneinta - Pemmari TopTen", 0x3F);
  ExpectText(40, 12, "     Nimi              Sija    Tulos", 0x3E);
  ExpectText(40, 14, "  1. Lentävä Lasse"_cp, 0x3E);
  ExpectText(64, 14, "1", 0x3E);
  ExpectText(71, 14, "402", 0x3E);
  ExpectText(40, 23, "  10. Nietos-Niilo", 0x3E);
  // The previous season: place 0, entry 50's built-in name, 0 points.
  ExpectText(3, 17, "     Edelliskauden saavutukset: ", 0x2F);
  ExpectText(3, 20, "     0. Pekka Pemmari", 0x2B);
  ExpectText(28, 20, "0", 0x2B);
  // The registered players.
  ExpectText(40, 3, "  Ilmoitetut hyppääjät:"_cp, 0x5F);
  ExpectText(40, 4, "  1. Pekka Pemmari", 0x5B);
  // The ground is blue.
  EXPECT_EQ(Attr(1, 1), 0x17);
  EXPECT_EQ(Attr(80, 25), 0x17);
  EXPECT_EQ(Attr(39, 10), 0x17);
}

TEST_F(MainMenuTest, FourPlayersFillTheirPanelWithoutScrollingIt) {
  PlayerCount = 4;  // as registration leaves it; start-up sets it back to 1, so draw directly
  ResetTextScreen();
  DrawMainMenu();
  ExpectText(40, 3, "  Ilmoitetut hyppääjät:"_cp, 0x5F);
  ExpectText(40, 7, "  4. Onni Onnekas", 0x5B);
}

TEST_F(MainMenuTest, LinesThatAreNotAChoiceLeaveTheMenuAsItWas) {
  // There are seven refused lines, so there are eight waits: the first one before any key, and the
  // eighth one, which finds the queue empty and ends with 3.
  EXPECT_EQ(Run("\rx\r0\r6\r-1\r2 \r99999\r"), 3);
  ASSERT_EQ(recorder.screens.size(), 8u);
  for (std::size_t i = 1; i < recorder.screens.size(); ++i)
    EXPECT_EQ(recorder.screens[i], recorder.screens[0]) << i;
}

TEST_F(MainMenuTest, ChoiceFiveSavesAndSaysFarewellOnABlackScreen) {
  // The file as loaded is written back on exit, so its bytes must not change.
  const std::string before = ReadFile(dir_ / "topten.ski");
  EXPECT_EQ(Run("5\r"), 0);
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), before);
  const std::string first = Row(1);
  bool known = false;
  // The test only requires that the first row begins with the Finnish text of some farewell line,
  // not a particular one.
  for (const Words& line : kFarewellLines) known |= first.starts_with(line.fi);
  EXPECT_TRUE(known) << first;
  EXPECT_EQ(Attr(1, 1), 0x07);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' '));
}

TEST_F(MainMenuTest, StartUpFailuresEndWithTheirMessages) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> lines;
  };
  // Expected rows start at row 1; an empty expected line matches any row, because only its
  // zero-length prefix is compared.
  const Case cases[] = {
      {"no save file",
       [&] { fs::remove(dir_ / "topten.ski"); },
       {"Error #92A: Kuka on hukannut TOPTEN.SKI:n?"}},
      {"no sine table",
       [&] { fs::remove(dir_ / "sini.txt"); },
       {"", "Venaas...", "Error #324Y: Missäs se SINI.TXT on?"}},
      {"keyboard set-up fails",
       [&] { recorder.keyRepeatWorks = false; },
       {"", "Venaas...", "Oho, tää ei nyt oikein toimi.", "yhteyden tekijään, jotta vika voidaan korjata."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The console and both files are reset for each case, so only that case's arrange step can
    // cause the failure.
    ResetConsoleDevice();
    fs::copy_file(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski", dir_ / "topten.ski",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(HOPLAUS_SOURCE_DIR) / "data/sini.txt", dir_ / "sini.txt",
                  fs::copy_options::overwrite_existing);
    recorder.keyRepeatWorks = true;
    c.arrange();
    EXPECT_EQ(Run(""), 0);
    // No key wait means the failure ends the program before any prompt is drawn.
    EXPECT_EQ(recorder.blockingWaits, 0);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // The screen holds CP437 bytes, so the UTF-8 expectation is converted before it is compared.
      const std::string expected = *Utf8ToCp437(c.lines[i]);
      EXPECT_EQ(Row(static_cast<int>(i) + 1).substr(0, expected.size()), expected);
    }
  }
}

}  // namespace
}  // namespace hop
