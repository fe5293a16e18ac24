#include "shell/save_file.h"

#include <string>
#include <system_error>

#include "core/cp437.h"
#include "core/files.h"
#include "game/game_data.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "game/language.h"

namespace hop {

namespace {

constexpr const char* kSaveFileName = "topten.ski";
constexpr std::size_t kSaveFileReadLimit = 64 * 1024;
bool gSaveFileRead = false;

// Reads the file line by line as the game always has: a text line is every
// byte up to its line end (at most 255 kept); a number line is one word
// after blanks and line ends, the rest of its line skipped. Besides CR LF, a
// bare LF ends a line too (a file edited on Linux).
class LineReader {
 public:
  LineReader(const std::string& bytes, const std::string& fileName) : bytes_(bytes), fileName_(fileName) {}

  std::string Text() {
    std::string text;
    while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') {
      if (text.size() < 255) text.push_back(bytes_[pos_]);
      ++pos_;
    }
    EndLine();
    return text;
  }

  long Number(long low, long high) {
    while (pos_ < bytes_.size() && IsSpaceOrLineEnd(bytes_[pos_])) {
      if (bytes_[pos_] == '\n') ++line_;
      ++pos_;
    }
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && !IsSpaceOrLineEnd(bytes_[pos_])) ++pos_;
    const std::string word = bytes_.substr(start, pos_ - start);
    long value = 0;
    if (!word.empty() && !Convert(word, low, high, value)) {
      RunTimeError(106, "invalid number \"" + Cp437ToUtf8(word) + "\" in " + fileName_ + ", line " +
                            std::to_string(line_));
    }
    // The rest of the line is skipped.
    while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') ++pos_;
    EndLine();
    return value;
  }

 private:
  static bool IsSpaceOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  static bool Convert(const std::string& word, long low, long high, long& value) {
    std::size_t i = 0;
    bool negative = false;
    if (word[0] == '+' || word[0] == '-') {
      negative = word[0] == '-';
      i = 1;
    }
    if (i == word.size()) return false;
    long v = 0;
    for (; i < word.size(); ++i) {
      if (word[i] < '0' || word[i] > '9') return false;
      v = v * 10 + (word[i] - '0');
      if (v > 100000) return false;
    }
    value = negative ? -v : v;
    return value >= low && value <= high;
  }

  void EndLine() {
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    ++line_;
  }

  const std::string& bytes_;
  const std::string& fileName_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

void ParseSaveFile(const std::string& bytes, const std::string& fileName) {
  LineReader in(bytes, fileName);
  for (int i = 1; i <= kTopTenEntries; ++i) {
    TopTen[i].Name = in.Text();
    // A place keeps the low 8 bits of its number.
    TopTen[i].Place = static_cast<std::uint8_t>(in.Number(-32768, 32767) & 0xFF);
    TopTen[i].Points = static_cast<std::int16_t>(in.Number(-32768, 32767));
  }
  for (int h = 0; h < kHills; ++h) {
    HillTable[h].RecordHolder = in.Text();
    HillTable[h].RecordDistance = static_cast<std::int16_t>(in.Number(-32768, 32767));
  }
  Settings.Trail = in.Number(-32768, 32767) == 1;
  Settings.EarlyTakeoffBeep = in.Number(-32768, 32767) == 1;
  Settings.TrialRound = in.Number(-32768, 32767) == 1;
}

void LoadSaveFile() {
  const std::filesystem::path path = GameFile(kSaveFileName);
  // The file's 63 lines take a few kilobytes; nothing past this is read.
  const FileRead file = ReadRegularFile(path, kSaveFileReadLimit, /*cutAtLimit=*/true);
  if (file.result == FileRead::Result::Missing) {
    WriteLine(SayLine("Error #92A: Kuka on hukannut TOPTEN.SKI:n? Perkeleen Kurpo, oliko se sinä?!"_cp,
                      "Error #92A: Who has lost TOPTEN.SKI? Damn you Kurpo, was it you?!"));
    ExitProgram(0, ExitKind::Error);
  }
  if (file.result != FileRead::Result::Ok)
    RunTimeError(100, "cannot read " + GameFileShown(kSaveFileName) + ": " + std::generic_category().message(file.error));
  ParseSaveFile(file.bytes, GameFileShown(kSaveFileName));
  gSaveFileRead = true;
}

bool SaveFileWasRead() { return gSaveFileRead; }
void ForgetSaveFile() { gSaveFileRead = false; }

std::string SaveFileText() {
  std::string text;
  auto line = [&text](const std::string& s) {
    text += s;
    text += "\r\n";
  };
  for (int i = 1; i <= kTopTenEntries; ++i) {
    line(TopTen[i].Name);
    line(std::to_string(TopTen[i].Place));
    line(std::to_string(TopTen[i].Points));
  }
  for (int h = 0; h < kHills; ++h) {
    line(HillTable[h].RecordHolder);
    line(std::to_string(HillTable[h].RecordDistance));
  }
  line(Settings.Trail ? "1" : "0");
  line(Settings.EarlyTakeoffBeep ? "1" : "0");
  line(Settings.TrialRound ? "1" : "0");
  return text;
}

// The new file is written beside the one it replaces and renamed over it
// only when it is whole and on the disk, so a failed or interrupted save
// leaves the old file intact; a read-only file is never replaced.
void WriteSaveFile() {
  const auto problem = WriteFileAtomically(GameFile(kSaveFileName), SaveFileText(),
                                           {.keepReadOnly = true, .removeOldFixedTemporary = true});
  if (problem) RunTimeError(problem->step == FileWriteProblem::Step::Write ? 101 : 5, problem->message);
}

}  // namespace hop
