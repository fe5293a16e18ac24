/*
 * Records a session as replay text and parses replay text back. SessionStart gathers what decides
 * the play into a header: the seed, the optional RNG constant, topten.ski's bytes and a SHA-256 of
 * each data file. SessionRecording collects keys and claimed trace events between Start and Stop,
 * and Text renders header, key lines, claims and exit status around a key script. ParseReplay
 * reads that text with the key-script parser, checks line order with CheckReplayLines, then reads
 * each header comment into a Replay.
 */
#include "app/replay.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay_checks.h"
#include "app/version.h"
#include "core/base64.h"
#include "core/files.h"
#include "core/sha256.h"
#include "core/words.h"

namespace fs = std::filesystem;

namespace hop {

std::string LocalTime(std::time_t t, const char* format) {
  std::tm tm{};
  // localtime_r fills the local tm rather than the shared static one that localtime returns.
  localtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

namespace {

// Exactly 64 characters, each a digit or a lowercase a–f; an uppercase digest fails.
bool IsHex64(std::string_view s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

// SessionStart records digests in this order, and ParseReplay refuses any data line whose name is
// not in this list. The loop bound is inclusive, giving sixteen names.
std::vector<std::string> DataFileNames() {
  std::vector<std::string> names{"sini.txt"};
  for (int i = 0; i <= 14; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "screen%02d.pcx", i);
    names.emplace_back(name);
  }
  return names;
}

ReplayHeader SessionStart(const fs::path& dir, std::uint64_t seed, std::optional<std::uint32_t> rngConstant) {
  ReplayHeader h;
  h.version = kGameVersion;
  h.recorded = LocalTime(std::time(nullptr), "%Y-%m-%d %H:%M");
  h.seed = seed;
  h.rngConstant = rngConstant;
  h.topten = ReadWholeFile(dir / "topten.ski");
  for (const std::string& name : DataFileNames()) {
    const auto bytes = ReadWholeFile(dir / name);
    // A file that cannot be read gets no digest, and Text writes it as "missing".
    h.data.push_back({name, bytes ? std::optional(Sha256Hex(*bytes)) : std::nullopt});
  }
  return h;
}

// Everything from an earlier session is cleared, so one object can record again. Keys typed before
// Start are dropped by Typed.
void SessionRecording::Start(ReplayHeader header) {
  header_ = std::move(header);
  keys_.clear();
  claims_.clear();
  ended_.reset();
  lastRetrace_ = -1;
  active_ = true;
}

void SessionRecording::Typed(const ScriptKey& key, std::int64_t retrace) {
  if (!active_) return;
  // One line per retrace that typed keys.
  if (retrace != lastRetrace_ && lastRetrace_ >= 0) keys_ += '\n';
  lastRetrace_ = retrace;
  keys_ += "<at " + std::to_string(retrace) + ">" + KeyToken(key);
}

void SessionRecording::Claim(std::string json) {
  if (active_) claims_.push_back(std::move(json));
}

// Lines come in the order CheckReplayLines demands: header fields, then key lines, then claims,
// then the exit line, which is absent until Ended is called.
std::string SessionRecording::Text() const {
  std::string t = "# hoplaus replay " + std::to_string(header_.format) + "\n";
  if (!header_.version.empty()) t += "# version " + header_.version + "\n";
  t += "# recorded " + header_.recorded + "\n";
  t += "# seed " + std::to_string(header_.seed) + "\n";
  if (header_.rngConstant) t += "# rng-constant " + std::to_string(*header_.rngConstant) + "\n";
  // A missing topten.ski is written as the word "missing", which ParseReplay maps back to no
  // bytes.
  t += "# topten.ski " + (header_.topten ? Base64(*header_.topten) : std::string("missing")) + "\n";
  for (const DataDigest& d : header_.data)
    t += "# data " + d.name + (d.sha256 ? " sha256 " + *d.sha256 : std::string(" missing")) + "\n";
  if (!keys_.empty()) t += keys_ + "\n";
  for (const std::string& c : claims_) t += "# claim " + c + "\n";
  if (ended_) t += "# exit " + std::to_string(*ended_) + "\n";
  return t;
}

bool IsClaimedEvent(std::string_view event) {
  return event == "jump" || event == "results" || event == "standings" || event == "topten";
}

ReplayParse ParseReplay(std::string_view text) {
  ReplayParse r;
  auto fail = [&](std::string problem) {
    r.error = std::move(problem);
    return r;
  };
  // The key-script parser first separates keys from comment lines, and its error is reported
  // before any problem with line order.
  KeyScriptParse script = ParseKeyScript(text);
  if (script.error) return fail(script.error->Message());
  if (auto problem = CheckReplayLines(text)) return fail(std::move(*problem));
  Replay& replay = r.replay;
  replay.keys.keys = std::move(script.script.keys);
  bool sawFormat = false, sawSeed = false, sawTopTen = false;
  for (const std::string& line : script.script.comments) {
    const auto [fieldWord, restWords] = FirstWord(line);
    const std::string field(fieldWord);
    const std::string rest(restWords);
    if (field == "hoplaus") {
      int format = 0;
      // The line must read "replay N" with N at least 1. With kReplayFormat 1, "# hoplaus replay
      // 2" is refused as newer.
      if (std::sscanf(rest.c_str(), "replay %d", &format) != 1 || format < 1) return fail("not a replay: " + line);
      if (format > kReplayFormat)
        return fail("a replay of format " + std::to_string(format) + ", newer than this game's " +
                    std::to_string(kReplayFormat));
      replay.header.format = format;
      sawFormat = true;
    } else if (!sawFormat) {
      return fail("not a replay (no \"# hoplaus replay\" line first)");
    } else if (field == "version") {
      replay.header.version = rest;
    } else if (field == "recorded") {
      replay.header.recorded = rest;
    } else if (field == "seed" || field == "rng-constant") {
      char* end = nullptr;
      // The leading-digit test is needed because strtoull would accept leading blanks or a sign,
      // and "-1" would wrap to the maximum. end must reach the string's end, so "12x" fails, and
      // an rng-constant of 4294967296 fails as too big for 32 bits.
      if (rest.empty() || rest[0] < '0' || rest[0] > '9') return fail("a malformed " + field + ": " + rest);
      errno = 0;
      const unsigned long long v = std::strtoull(rest.c_str(), &end, 10);
      if (*end || errno == ERANGE || (field == "rng-constant" && v > 0xFFFFFFFFull))
        return fail("a malformed " + field + ": " + rest);
      if (field == "seed") {
        replay.header.seed = v;
        sawSeed = true;
      } else {
        replay.header.rngConstant = static_cast<std::uint32_t>(v);
      }
    } else if (field == "topten.ski") {
      if (rest != "missing") {
        // A topten.ski line that does not decode as base64 fails the parse.
        replay.header.topten = FromBase64(rest);
        if (!replay.header.topten) return fail("a malformed topten.ski line");
      }
      sawTopTen = true;
    } else if (field == "data") {
      const std::vector<std::string_view> parts = SplitWords(rest);
      auto part = [&](std::size_t i) { return i < parts.size() ? std::string(parts[i]) : std::string(); };
      const std::string name = part(0), kind = part(1), digest = part(2), extra = part(3);
      // The name must be one of DataFileNames. The line must be "NAME missing" or "NAME sha256
      // DIGEST" with nothing after it; a repeated name was already refused by CheckReplayLines.
      const auto names = DataFileNames();
      if (std::find(names.begin(), names.end(), name) == names.end())
        return fail("a data line for an unknown file: " + rest);
      if (kind == "missing" && digest.empty()) {
        replay.header.data.push_back({name, std::nullopt});
      } else if (kind == "sha256" && IsHex64(digest) && extra.empty()) {
        replay.header.data.push_back({name, digest});
      } else {
        return fail("a malformed data line: " + rest);
      }
    } else if (field == "claim") {
      replay.claims.push_back(rest);
    } else if (field == "exit") {
      int status = 0;
      // from_chars must use the whole rest and give 0 to 255, so "256" and "0 x" fail.
      const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), status);
      if (ec != std::errc() || end != rest.data() + rest.size() || status < 0 || status > 255)
        return fail("a malformed exit claim: " + rest);
      replay.exitStatus = status;
    }
    // Other comments are notes for people.
  }
  // This catches a text with no comments at all, which never enters the loop. Seed and topten.ski
  // lines are required; version, recorded, rng-constant and data lines may be absent.
  if (!sawFormat) return fail("not a replay (no \"# hoplaus replay\" line first)");
  if (!sawSeed) return fail("no seed line");
  if (!sawTopTen) return fail("no topten.ski line");
  return r;
}

}  // namespace hop
