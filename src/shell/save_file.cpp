#include "shell/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/cp437.h"
#include "core/files.h"
#include "game/game_data.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "game/input_contexts.h"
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
    EnterContext(Ctx::ErrorScreen);
    WriteLine(SayLine("Error #92A: Kuka on hukannut TOPTEN.SKI:n? Perkeleen Kurpo, oliko se sinä?!"_cp,
                      "Error #92A: Who has lost TOPTEN.SKI? Damn you Kurpo, was it you?!"));
    ExitProgram(0, ExitKind::Error);
  }
  if (file.result != FileRead::Result::Ok)
    RunTimeError(100, "cannot read " + path.string() + ": " + std::generic_category().message(file.error));
  ParseSaveFile(file.bytes, path.string());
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

namespace {

[[noreturn]] void CannotSave(int code, const std::string& what, const std::filesystem::path& path, int err) {
  RunTimeError(code, what + " " + path.string() + (err ? ": " + std::generic_category().message(err) : ""));
}

bool WritableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The file a save replaces. topten.ski itself, or, when it is a symbolic
// link, the file it leads to: but only when nobody else could have planted
// the link, that is, it is the player's own, in a folder only its owner (the
// player or root) can write to. A link in a folder others write to could
// aim the save at any of the player's files.
std::filesystem::path SaveTarget(const std::filesystem::path& link) {
  struct stat st {};
  if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return link;
  struct stat dir {};
  const std::filesystem::path folder = link.parent_path().empty() ? "." : link.parent_path();
  if (st.st_uid != ::geteuid() || ::stat(folder.c_str(), &dir) != 0 || WritableByOthers(dir) ||
      (dir.st_uid != ::geteuid() && dir.st_uid != 0))
    CannotSave(5, "will not follow the symbolic link", link, 0);
  char* real = ::realpath(link.c_str(), nullptr);
  if (!real) CannotSave(5, "cannot follow the symbolic link", link, errno);
  const std::filesystem::path target(real);
  std::free(real);
  return target;
}

// Temporaries are named "topten.ski.PID.XXXXXX" after the process that
// writes them. One of the player's whose process is gone was left by a copy
// that was killed while saving: it is removed, and so is a file under the
// fixed name earlier versions used, "topten.ski.new".
std::string TemporaryPrefix(const std::filesystem::path& target) { return target.filename().string() + "."; }

void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    bool stale = false;
    if (rest == "new") {
      stale = target.filename() == kSaveFileName;
    } else {
      const auto dot = rest.find('.');
      if (dot == std::string::npos || dot == 0 || dot > 9 || rest.size() - dot - 1 != 6) continue;
      if (rest.find_first_not_of("0123456789") != dot) continue;
      const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dot)));
      stale = pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
    }
    struct stat st {};
    if (stale && ::lstat(it->path().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
        st.st_uid == ::geteuid())
      ::unlink(it->path().c_str());
  }
}

}  // namespace

// The new file is written beside the one it replaces, under a name nobody
// else can have taken, and renamed over it only when it is whole and on the
// disk, so a failed or interrupted save leaves the old file intact. It keeps
// the old file's permissions.
void WriteSaveFile() {
  const std::filesystem::path target = SaveTarget(GameFile(kSaveFileName));
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  const std::string text = SaveFileText();

  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0644 & ~mask;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) CannotSave(5, "cannot replace", target, EISDIR);
    const bool writable = old.st_uid == ::geteuid() ? (old.st_mode & S_IWUSR) != 0
                                                    : ::access(target.c_str(), W_OK) == 0;
    if (!writable) CannotSave(5, "will not replace the read-only file", target, 0);
    mode = old.st_mode & 07777;
  }

  RemoveStaleTemporaries(target);
  std::string temp =
      (folder / (TemporaryPrefix(target) + std::to_string(::getpid()) + ".XXXXXX")).string();
  // Created anew, exclusively, never through a link.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) CannotSave(5, "cannot create a file in", folder, errno);
  auto fail = [&](int code, int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    CannotSave(code, "cannot write", target, err);
  };
  // The old file's group, where the player may give it; otherwise its group
  // rights would go to another group.
  if (exists && old.st_gid != ::getegid() && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
    mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
  if (::fchmod(fd, mode) != 0) fail(101, errno);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(101, n < 0 ? errno : ENOSPC);
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fail(101, errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    CannotSave(101, "cannot write", target, err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    CannotSave(5, "cannot replace", target, err);
  }
  // The rename itself reaches the disk with the folder.
  if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace hop
