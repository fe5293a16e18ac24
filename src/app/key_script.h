#pragma once
// Key scripts (doc/key-scripts.md): the parsed form the hosts
// consume, and the player that decides when each scripted key is typed.
//
// Timing, in the game's clock of retraces (the rule both hosts share, so a
// script replays the same in either):
//   - Plain: typed when the game blocks waiting for a key with an empty buffer
//     (the host's WaitForKey), at the earliest in the retrace after the one
//     in which the game blocked.
//   - Wait N: typed once the previous key has been taken and the retrace
//     count has reached (retrace in which it was taken) + N; for the first
//     key, retrace N after start-up (retrace 0). Typed whether or not the
//     game waits (the host's PollKeys).
//   - At N: typed once the previous keys have been typed and the retrace
//     count has reached N.
// Keys are typed in script order: a key is never typed before the ones
// before it.
//
// A line whose first character is `#` is a comment: the parser keeps its
// text (a replay's header and claims are comments) and types nothing.
// `<Close>` stands for closing the window: typed, it ends the program as a
// window close does.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console/console.h"

namespace hop {

struct ScriptKey {
  enum class Timing : std::uint8_t { Plain, Wait, At };
  Key key;               // ch, or 0 and scan for a two-byte key
  bool isBreak = false;  // <Break>: Ctrl-Break instead of a key
  bool isClose = false;  // <Close>: the window closed instead of a key
  Timing timing = Timing::Plain;
  std::int64_t retraces = 0;  // N of <wait N> or <at N>
};

// The clock a script may reach: its waits added up, after its latest <at>,
// stay within the largest number a <wait> or <at> can hold (12 digits), so
// that no clock that counts them can overflow.
constexpr std::int64_t kMaxScriptRetraces = 999999999999;
// A key script file larger than this is refused.
constexpr std::size_t kMaxKeyScriptBytes = 1024 * 1024;

struct KeyScript {
  std::vector<ScriptKey> keys;
  // The comment lines, without their `#` and line end, in order.
  std::vector<std::string> comments;
};

// The token that types `key` in a script (`a`, `<Enter>`, `<lt>`, `<scan 15>`,
// `<Break>`, `<Close>`), without its timing.
std::string KeyToken(const ScriptKey& key);

// Told every key a host types into the console (from a script or the live
// keyboard), with the retrace of the game's clock it was typed in: the
// session's recording (app/replay.h) keeps them. Empty: nothing records.
using KeyRecorder = std::function<void(const ScriptKey& key, std::int64_t retrace)>;

struct KeyScriptError {
  std::string token;       // the offending token as written (UTF-8)
  std::size_t offset = 0;  // its offset in the script, in characters, from 0
  std::string problem;     // what is wrong with it
  // One line: "key script: PROBLEM: "TOKEN" at character OFFSET".
  std::string Message() const;
};

// Parses a UTF-8 script. Returns the error instead when it is malformed.
struct KeyScriptParse {
  KeyScript script;
  std::optional<KeyScriptError> error;
};
KeyScriptParse ParseKeyScript(std::string_view utf8);

// Plays a script into the console (TypeKey, TypeBreak) by the timing rules
// above. The host tells it the retrace count; it never moves the clock.
class KeyScriptPlayer {
 public:
  // `recorder` is told each key as it is typed.
  explicit KeyScriptPlayer(KeyScript script = {}, KeyRecorder recorder = {});

  // Types every timed key that is due at retrace `now` (stops at a plain
  // key). Hosts call it from PollKeys.
  void TypeDueKeys(std::int64_t now);
  // A key was taken from the buffer (Host::KeyTaken) at retrace `now`.
  void KeyTaken(std::int64_t now);

  // A key at the end of the script (tests build their scripts as they go).
  void Append(const ScriptKey& key) { script_.keys.push_back(key); }

  bool Exhausted() const { return next_ >= script_.keys.size(); }
  // The retrace in which the last key was taken (0 before any).
  std::int64_t LastTakenAt() const { return takenAt_; }
  // For a blocking wait at retrace `now` with an empty buffer: the retrace at
  // which the next key is typed (at least now + 1). Empty when the script is
  // used up, or when the next key waits for one not yet taken (which cannot
  // happen with an empty buffer).
  std::optional<std::int64_t> NextKeyRetrace(std::int64_t now) const;
  // Types the next key whatever its timing (the blocking wait has reached
  // NextKeyRetrace, retrace `now`). False when the script is used up.
  bool TypeNextKey(std::int64_t now);

 private:
  // The retrace at which key `next_` becomes due as a timed key, if it can.
  std::optional<std::int64_t> DueRetrace() const;
  void Type(const ScriptKey& k, std::int64_t now);

  KeyScript script_;
  KeyRecorder recorder_;
  std::size_t next_ = 0;      // the next key to type
  std::size_t taken_ = 0;     // keys (and Breaks) taken so far
  std::int64_t takenAt_ = 0;  // the retrace in which the last key was taken
};

}  // namespace hop
