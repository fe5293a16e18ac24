#pragma once
// A replay's files: the scratch game directory it plays on, and the
// replays a session keeps in the game directory's replays/ folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay.h"

namespace hop {

// A scratch copy of the game directory made from a replay's header: its
// topten.ski, and the data files of `dataDir` whose digests match the
// header's. Removed with the object.
class ScratchGameDir {
 public:
  ScratchGameDir() = default;
  ~ScratchGameDir();
  ScratchGameDir(const ScratchGameDir&) = delete;
  ScratchGameDir& operator=(const ScratchGameDir&) = delete;

  // Makes it; returns the problem (naming the file) instead when a data
  // file is missing or differs from the recorded one, or the folder cannot
  // be made.
  std::optional<std::string> Make(const ReplayHeader& header, const std::filesystem::path& dataDir);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// --record's file. A new name or a regular file is replaced whole (a
// temporary renamed over it); anything else the player names (a device, a
// FIFO, a symbolic link: /dev/null, /dev/stdout, a pipe to another program)
// is written in place, and stays what it is. Returns an error message on
// failure.
std::optional<std::string> WriteRecording(const std::filesystem::path& file, std::string_view text);
// True when WriteRecording writes `file` in place: it is written only once,
// as the session ends (a pipe would otherwise get the header twice).
bool RecordingWrittenInPlace(const std::filesystem::path& file);

// A replay's file name in replays/ for an event of the session:
// "record-hill04-2026-12-12-2031.replay", "topten-2026-12-12-2031.replay".
std::string ReplayFileName(std::string_view what, std::int64_t unixSeconds);

// The replays a session keeps in the game directory's replays/ folder when
// it sets a hill record or enters the top ten: each written when its event
// happens, and again with the whole session as the program ends.
class KeptReplays {
 public:
  explicit KeptReplays(std::filesystem::path gameDir) : folder_(std::move(gameDir) / "replays") {}
  // Writes the session so far as "<what>-<date>-<time>.replay".
  void Keep(std::string_view what, const std::string& text);
  // Writes every kept replay again with `text`.
  void Rewrite(const std::string& text);
  const std::vector<std::filesystem::path>& Files() const { return files_; }

 private:
  void Write(const std::filesystem::path& file, const std::string& text);
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> files_;
  bool failed_ = false;
};

}  // namespace hop
