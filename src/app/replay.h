#pragma once
// Replays: a session's keys, stamped with the game's clock, and everything
// else that decides its play, in a key script with a header of comment lines
// (doc/command-line.md, "Replays"):
//
//   # hoplaus replay 1
//   # version 1.5                      (the game that recorded it; older
//                                          replays have no such line)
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
//   # exit 0                            (how the session ended: its exit
//                                          status; none while it still runs)
//
// The header's lines come once each and before the first key; the claims
// after them, the exit claim last (app/replay_checks.h).
//
// Every session is recorded in memory (cheap) by the recording main owns;
// --record writes it at the end, and a hill record or a top-ten season keeps
// it in replays/ (app/replay_files.h).
#include <cstdint>
#include <ctime>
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
  std::string version;   // the game's version that recorded it; empty in older replays
  std::string recorded;  // local date and time, for people
  std::uint64_t seed = 0;
  std::optional<std::uint32_t> rngConstant;
  std::optional<std::string> topten;  // the bytes of topten.ski; none when missing
  std::vector<DataDigest> data;
};

// The local time `t` as std::strftime's `format` writes it.
std::string LocalTime(std::time_t t, const char* format);

// The game's data files: sini.txt, screen00.pcx … screen14.pcx.
std::vector<std::string> DataFileNames();

// The header of a session starting now in game directory `dir`.
ReplayHeader SessionStart(const std::filesystem::path& dir, std::uint64_t seed,
                          std::optional<std::uint32_t> rngConstant);

// A session being recorded: nothing is kept until Start. The program owns
// one and hands Recorder() to the host, which gives it every key typed into
// the console, scripted or live.
class SessionRecording {
 public:
  void Start(ReplayHeader header);
  void Stop() { active_ = false; }
  bool Active() const { return active_; }
  void Typed(const ScriptKey& key, std::int64_t retrace);
  // Typed, as the callback the hosts and the key-script player call.
  KeyRecorder Recorder() {
    return [this](const ScriptKey& key, std::int64_t retrace) { Typed(key, retrace); };
  }
  // A trace event's JSON line the session claims.
  void Claim(std::string json);
  // The session ended with this exit status.
  void Ended(int status) { ended_ = status; }
  // The replay file's text.
  std::string Text() const;

 private:
  bool active_ = false;
  ReplayHeader header_;
  std::string keys_;  // the body, one line per retrace that typed keys
  std::int64_t lastRetrace_ = -1;
  std::vector<std::string> claims_;
  std::optional<int> ended_;
};

// The trace events a replay claims (and --verify compares).
bool IsClaimedEvent(std::string_view event);

struct Replay {
  ReplayHeader header;
  KeyScript keys;
  std::vector<std::string> claims;
  std::optional<int> exitStatus;  // how the session ended; none in a replay kept while it ran
};

struct ReplayParse {
  Replay replay;
  std::optional<std::string> error;  // what is wrong with it, one line
};
ReplayParse ParseReplay(std::string_view text);

}  // namespace hop
