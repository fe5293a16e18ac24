#pragma once
// Replays: a session's keys, stamped with the game's clock, and everything
// else that decides its play, in a key script with a header of comment lines.
//
//   # hoplaus replay 1
//   # recorded 2026-12-12 20:31
//   # seed 1765571460123456789
//   # rng-constant 999                 (only when given)
//   # topten.ski <base64 of its bytes>  (or "missing")
//   # data sini.txt sha256 <64 hex digits>   (or "# data NAME missing")
//   # data screen00.pcx sha256 …
//   <at 12>2<at 20><Enter>…             (every key typed, at its retrace)
//   # claim {"event":"jump",…}          (what the session gave: its jump,
//                                          results, standings and top-ten
//                                          trace events, in order)
//
// Every session is recorded in memory (cheap); --record writes it at the
// end, and a hill record or a top-ten season keeps it in replays/.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/key_script.h"

namespace hop {

constexpr int kReplayFormat = 1;

struct DataDigest {
  std::string name;
  std::optional<std::string> sha256;  // none: the file was missing
};

struct ReplayHeader {
  int format = kReplayFormat;
  std::string recorded;  // local date and time, for people
  std::uint64_t seed = 0;
  std::optional<std::uint32_t> rngConstant;
  std::optional<std::string> topten;  // the bytes of topten.ski; none when missing
  std::vector<DataDigest> data;
};

// The game's data files: sini.txt, screen00.pcx … screen14.pcx.
std::vector<std::string> DataFileNames();

// The header of a session starting now in game directory `dir`.
ReplayHeader SessionStart(const std::filesystem::path& dir, std::uint64_t seed,
                          std::optional<std::uint32_t> rngConstant);

// The session being recorded: nothing is kept until Start.
class SessionRecording {
 public:
  void Start(ReplayHeader header);
  void Stop() { active_ = false; }
  bool Active() const { return active_; }
  void Typed(const ScriptKey& key, std::int64_t retrace);
  // A trace event's JSON line the session claims.
  void Claim(std::string json);
  // The replay file's text.
  std::string Text() const;

 private:
  bool active_ = false;
  ReplayHeader header_;
  std::string keys_;  // the body, one line per retrace that typed keys
  std::int64_t lastRetrace_ = -1;
  std::vector<std::string> claims_;
};

SessionRecording& Session();

// The trace events a replay claims (and --verify compares).
bool IsClaimedEvent(std::string_view event);

struct Replay {
  ReplayHeader header;
  KeyScript keys;
  std::vector<std::string> claims;
};

struct ReplayParse {
  Replay replay;
  std::optional<std::string> error;  // what is wrong with it, one line
};
ReplayParse ParseReplay(std::string_view text);

// Writes `text` to `file` through a temporary beside it renamed over it.
// Returns an error message on failure.
std::optional<std::string> WriteFileWhole(const std::filesystem::path& file, std::string_view text);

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

// A replay's file name in replays/ for an event of the session:
// "record-hill04-2026-12-12-2031.replay", "topten-2026-12-12-2031.replay".
std::string ReplayFileName(std::string_view what, std::int64_t unixSeconds);

// The value of `key` in a flat JSON object as written by the trace (a
// number, true, false, null, a string or an array, as its text); none when
// absent.
std::optional<std::string> JsonField(std::string_view json, std::string_view key);

}  // namespace hop

namespace hop {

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

// --verify: prints one line per jump of the run's claimed events and the
// season's result, then whether they are what the replay claims. Returns
// true when they are.
bool ReportVerification(const std::vector<std::string>& claims, const std::vector<std::string>& events,
                        std::FILE* out);

}  // namespace hop
