#include "shell/save_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/files.h"
#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

using testing::ReadFile;

class SaveFileTest : public testing::GameTest {
 protected:
  // The shipped file's 63 lines, with line n (1-based) replaced.
  static std::string ShippedWith(int n, const std::string& line) {
    std::string text = ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski");
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
    const std::size_t end = text.find("\r\n", start);
    return text.replace(start, end - start, line);
  }
  testing::TempGameDir tempDir_;
  const fs::path dir_ = tempDir_.Path();
};

TEST_F(SaveFileTest, TheShippedFileReadsBackByteForByte) {
  const std::string shipped = ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski");
  ParseSaveFile(shipped, "topten.ski");
  EXPECT_EQ(SaveFileText(), shipped);
  EXPECT_EQ(TopTen[1].Points, 402);
  EXPECT_EQ(HillTable[14].RecordHolder, "Urho Ulappa");
  EXPECT_TRUE(Settings.Trail);
  EXPECT_FALSE(Settings.TrialRound);
}

TEST_F(SaveFileTest, WhatTheWriterWritesTheReaderGivesBack) {
  for (int i = 1; i <= 10; ++i)
    TopTen[i] = {"Nimi " + std::to_string(i), static_cast<std::uint8_t>(i * 25),
                 static_cast<std::int16_t>(-300 + 77 * i)};
  for (int h = 0; h < kHills; ++h) {
    HillTable[h].RecordHolder = std::string(15, static_cast<char>(0x80 + h));
    HillTable[h].RecordDistance = static_cast<std::int16_t>(h * 11 - 3);
  }
  Settings = {true, false, true};
  const std::string text = SaveFileText();
  const auto topTen = TopTen;
  const auto hills = HillTable;
  ResetGameData();
  ParseSaveFile(text, "topten.ski");
  EXPECT_EQ(TopTen, topTen);
  for (int h = 0; h < kHills; ++h) {
    EXPECT_EQ(HillTable[h].RecordHolder, hills[h].RecordHolder);
    EXPECT_EQ(HillTable[h].RecordDistance, hills[h].RecordDistance);
  }
  EXPECT_TRUE(Settings.Trail);
  EXPECT_FALSE(Settings.EarlyTakeoffBeep);
  EXPECT_TRUE(Settings.TrialRound);
}

TEST_F(SaveFileTest, ReadingRules) {
  // A settings line other than 1 is off, and is written back as 0.
  ParseSaveFile(ShippedWith(61, "2"), "topten.ski");
  EXPECT_FALSE(Settings.Trail);
  EXPECT_EQ(SaveFileText(), ShippedWith(61, "0"));

  // A number line's first word counts; the rest of its line is skipped.
  ParseSaveFile(ShippedWith(3, "  25   more words"), "topten.ski");
  EXPECT_EQ(TopTen[1].Points, 25);
  EXPECT_EQ(TopTen[2].Name, "Huippu-Heikki");

  // A place keeps the low eight bits of its number.
  ParseSaveFile(ShippedWith(2, "300"), "topten.ski");
  EXPECT_EQ(TopTen[1].Place, 300 - 256);

  // A name keeps its first 255 bytes; the next line is the next field.
  ParseSaveFile(ShippedWith(1, std::string(300, 'n')), "topten.ski");
  EXPECT_EQ(TopTen[1].Name, std::string(255, 'n'));
  EXPECT_EQ(TopTen[1].Place, 1);
  EXPECT_EQ(TopTen[1].Points, 402);

  // Bare LF line ends (a file edited on Linux) read the same.
  std::string lf = ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski");
  for (std::size_t p; (p = lf.find('\r')) != std::string::npos;) lf.erase(p, 1);
  ResetGameData();
  ParseSaveFile(lf, "topten.ski");
  EXPECT_EQ(SaveFileText(), ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski"));

  // A short file: missing texts are empty, missing numbers 0.
  ParseSaveFile("Only\r\n7\r\n", "topten.ski");
  EXPECT_EQ(TopTen[1].Name, "Only");
  EXPECT_EQ(TopTen[1].Place, 7);
  EXPECT_EQ(TopTen[1].Points, 0);
  EXPECT_EQ(HillTable[3].RecordHolder, "");
  EXPECT_FALSE(Settings.EarlyTakeoffBeep);
}

TEST_F(SaveFileTest, AWordInANumberLineIsRunTimeError106NamingTheLine) {
  for (const char* word : {"12a", "x", "--3", "99999"}) {
    SCOPED_TRACE(word);
    ResetConsoleDevice();
    EXPECT_EQ(ExitStatusOf([&] { ParseSaveFile(ShippedWith(32, word), "topten.ski"); }), 106);
    EXPECT_NE(Row(1).find("topten.ski, line 32"), std::string::npos) << Row(1);
  }
}

TEST_F(SaveFileTest, AMissingFileStopsWithItsMessageAndStatus0) {
  EXPECT_EQ(ExitStatusOf(LoadSaveFile), 0);
  EXPECT_EQ(Row(1, 1, 11), "Error #92A:");
}

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string old = ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski");
  { std::ofstream(dir_ / "topten.ski", std::ios::binary) << old; }
  fs::create_directory(dir_ / "topten.ski.new");  // the new file cannot be created
  TopTen[1].Points = 999;
  EXPECT_EQ(ExitStatusOf(WriteSaveFile), 5);
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), old);
  EXPECT_NE(Row(1).find("Run-time error 5"), std::string::npos);

  fs::remove(dir_ / "topten.ski.new");
  EXPECT_EQ(ExitStatusOf(WriteSaveFile), -1);
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), SaveFileText());
  EXPECT_FALSE(fs::exists(dir_ / "topten.ski.new"));
}

}  // namespace
}  // namespace hop
