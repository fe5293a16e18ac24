#include "app/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/sha256.h"

namespace fs = std::filesystem;

namespace hop {

namespace {

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    out.push_back(kBase64[v >> 18 & 63]);
    out.push_back(kBase64[v >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? kBase64[v >> 6 & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kBase64[v & 63] : '=');
  }
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t v = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char ch = text[i + k];
      std::size_t d = 0;
      if (ch == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
      } else if (pad > 0 || (d = kBase64.find(ch)) == std::string_view::npos) {
        return std::nullopt;
      }
      v = v << 6 | static_cast<std::uint32_t>(d);
    }
    out.push_back(static_cast<char>(v >> 16));
    if (pad < 2) out.push_back(static_cast<char>(v >> 8 & 255));
    if (pad < 1) out.push_back(static_cast<char>(v & 255));
  }
  return out;
}

// The whole of a regular file; none when it cannot be read.
std::optional<std::string> ReadWhole(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

std::string LocalTime(std::time_t t, const char* format) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

bool IsHex64(std::string_view s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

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
  h.recorded = LocalTime(std::time(nullptr), "%Y-%m-%d %H:%M");
  h.seed = seed;
  h.rngConstant = rngConstant;
  h.topten = ReadWhole(dir / "topten.ski");
  for (const std::string& name : DataFileNames()) {
    const auto bytes = ReadWhole(dir / name);
    h.data.push_back({name, bytes ? std::optional(Sha256Hex(*bytes)) : std::nullopt});
  }
  return h;
}

void SessionRecording::Start(ReplayHeader header) {
  header_ = std::move(header);
  keys_.clear();
  claims_.clear();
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

std::string SessionRecording::Text() const {
  std::string t = "# hoplaus replay " + std::to_string(header_.format) + "\n";
  t += "# recorded " + header_.recorded + "\n";
  t += "# seed " + std::to_string(header_.seed) + "\n";
  if (header_.rngConstant) t += "# rng-constant " + std::to_string(*header_.rngConstant) + "\n";
  t += "# topten.ski " + (header_.topten ? Base64(*header_.topten) : std::string("missing")) + "\n";
  for (const DataDigest& d : header_.data)
    t += "# data " + d.name + (d.sha256 ? " sha256 " + *d.sha256 : std::string(" missing")) + "\n";
  if (!keys_.empty()) t += keys_ + "\n";
  for (const std::string& c : claims_) t += "# claim " + c + "\n";
  return t;
}

SessionRecording& Session() {
  static SessionRecording session;
  return session;
}

void RecordTypedKey(const ScriptKey& key, std::int64_t retrace) { Session().Typed(key, retrace); }

bool IsClaimedEvent(std::string_view event) {
  return event == "jump" || event == "results" || event == "standings" || event == "topten";
}

ReplayParse ParseReplay(std::string_view text) {
  ReplayParse r;
  auto fail = [&](std::string problem) {
    r.error = std::move(problem);
    return r;
  };
  KeyScriptParse script = ParseKeyScript(text);
  if (script.error) return fail(script.error->Message());
  Replay& replay = r.replay;
  replay.keys.keys = std::move(script.script.keys);
  bool sawFormat = false, sawSeed = false, sawTopTen = false;
  for (const std::string& line : script.script.comments) {
    std::istringstream in(line);
    std::string field;
    in >> field;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (field == "hoplaus") {
      int format = 0;
      if (std::sscanf(rest.c_str(), "replay %d", &format) != 1 || format < 1) return fail("not a replay: " + line);
      if (format > kReplayFormat)
        return fail("a replay of format " + std::to_string(format) + ", newer than this game's " +
                    std::to_string(kReplayFormat));
      replay.header.format = format;
      sawFormat = true;
    } else if (!sawFormat) {
      return fail("not a replay (no \"# hoplaus replay\" line first)");
    } else if (field == "recorded") {
      replay.header.recorded = rest;
    } else if (field == "seed" || field == "rng-constant") {
      char* end = nullptr;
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
        replay.header.topten = FromBase64(rest);
        if (!replay.header.topten) return fail("a malformed topten.ski line");
      }
      sawTopTen = true;
    } else if (field == "data") {
      std::istringstream parts(rest);
      std::string name, kind, digest, extra;
      parts >> name >> kind >> digest >> extra;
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
    }
    // Other comments are notes for people.
  }
  if (!sawFormat) return fail("not a replay (no \"# hoplaus replay\" line first)");
  if (!sawSeed) return fail("no seed line");
  if (!sawTopTen) return fail("no topten.ski line");
  return r;
}

std::optional<std::string> WriteFileWhole(const fs::path& file, std::string_view text) {
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return "cannot write " + file.string() + ": " + std::generic_category().message(errno);
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const int err = ok ? 0 : errno;
  fchmod(fd, 0644);
  if (::close(fd) != 0 && ok) ok = false;
  if (ok && std::rename(pattern.c_str(), file.c_str()) == 0) return std::nullopt;
  const int why = err ? err : errno;
  ::unlink(pattern.c_str());
  return "cannot write " + file.string() + ": " + std::generic_category().message(why);
}

ScratchGameDir::~ScratchGameDir() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::optional<std::string> ScratchGameDir::Make(const ReplayHeader& header, const fs::path& dataDir) {
  // The data files first: nothing is made when one differs.
  std::vector<std::pair<std::string, std::string>> files;
  for (const DataDigest& d : header.data) {
    if (!d.sha256) continue;  // missing when recorded: missing now
    const auto bytes = ReadWhole(dataDir / d.name);
    if (!bytes) return "the replay needs " + (dataDir / d.name).string() + ", which cannot be read";
    if (Sha256Hex(*bytes) != *d.sha256)
      return (dataDir / d.name).string() + " differs from the one the replay was recorded with";
    files.emplace_back(d.name, std::move(*bytes));
  }
  if (header.topten) files.emplace_back("topten.ski", *header.topten);

  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  std::string pattern = ((ec ? fs::path("/tmp") : temp) / "hoplaus-replay.XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "cannot make a scratch folder for the replay in " + temp.string();
  path_ = pattern;
  for (const auto& [name, bytes] : files)
    if (auto problem = WriteFileWhole(path_ / name, bytes)) return problem;
  return std::nullopt;
}

std::string ReplayFileName(std::string_view what, std::int64_t unixSeconds) {
  return std::string(what) + "-" + LocalTime(static_cast<std::time_t>(unixSeconds), "%Y-%m-%d-%H%M") + ".replay";
}

std::optional<std::string> JsonField(std::string_view json, std::string_view key) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < json.size() && (json[i] == ' ' || json[i] == '\t')) ++i;
  };
  // A string at i (after its opening quote), decoded; i ends after it.
  auto readString = [&]() -> std::optional<std::string> {
    std::string out;
    for (++i; i < json.size(); ++i) {
      const char ch = json[i];
      if (ch == '"') {
        ++i;
        return out;
      }
      if (ch != '\\') {
        out.push_back(ch);
        continue;
      }
      if (++i >= json.size()) return std::nullopt;
      switch (json[i]) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u':
          if (i + 4 >= json.size()) return std::nullopt;
          out.push_back(static_cast<char>(std::stoi(std::string(json.substr(i + 1, 4)), nullptr, 16) & 0x7F));
          i += 4;
          break;
        default: out.push_back(json[i]);
      }
    }
    return std::nullopt;
  };
  skipBlanks();
  if (i >= json.size() || json[i++] != '{') return std::nullopt;
  for (;;) {
    skipBlanks();
    if (i >= json.size() || json[i] != '"') return std::nullopt;
    const auto name = readString();
    skipBlanks();
    if (!name || i >= json.size() || json[i++] != ':') return std::nullopt;
    skipBlanks();
    std::optional<std::string> value;
    if (i < json.size() && json[i] == '"') {
      value = readString();
    } else {
      const std::size_t start = i;
      int depth = 0;
      while (i < json.size() && (depth > 0 || (json[i] != ',' && json[i] != '}'))) {
        if (json[i] == '[') ++depth;
        if (json[i] == ']') --depth;
        ++i;
      }
      value = std::string(json.substr(start, i - start));
    }
    if (!value) return std::nullopt;
    if (*name == key) return value;
    skipBlanks();
    if (i >= json.size() || json[i] != ',') return std::nullopt;
    ++i;
  }
}

}  // namespace hop

namespace hop {

void KeptReplays::Write(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (const auto problem = WriteFileWhole(file, text); problem && !failed_) {
    failed_ = true;
    std::fprintf(stderr, "hoplaus: %s\n", problem->c_str());
  }
}

void KeptReplays::Keep(std::string_view what, const std::string& text) {
  const std::string name = ReplayFileName(what, static_cast<std::int64_t>(std::time(nullptr)));
  fs::path file = folder_ / name;
  // Another replay of the same minute keeps its name; this one is numbered.
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(file, ec)) ||
                  std::find(files_.begin(), files_.end(), file) != files_.end();
       ++n)
    file = folder_ / (name.substr(0, name.size() - 7) + "-" + std::to_string(n) + ".replay");
  files_.push_back(file);
  Write(file, text);
}

void KeptReplays::Rewrite(const std::string& text) {
  for (const fs::path& file : files_) Write(file, text);
}

namespace {

std::string Field(const std::string& json, std::string_view key) { return JsonField(json, key).value_or("?"); }

// A mark or score in tenths, as "17.5".
std::string Tenths(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end) return text;
  char out[32];
  std::snprintf(out, sizeof out, "%s%ld.%ld", v < 0 ? "-" : "", std::labs(v) / 10, std::labs(v) % 10);
  return out;
}

std::vector<std::string> Numbers(const std::string& array) {
  std::vector<std::string> out;
  std::string current;
  for (char ch : array) {
    if (ch == '[' || ch == ' ') continue;
    if (ch == ',' || ch == ']') {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current.push_back(ch);
    }
  }
  return out;
}

std::string JumpLine(const std::string& json) {
  std::string line;
  const std::string round = Field(json, "round");
  if (Field(json, "practice") == "true") {
    line = "practice";
  } else {
    line = "competition " + Field(json, "competition") + ", " + (round == "-1" ? "trial round" : "round " + round);
  }
  line += ": player " + Field(json, "player") + " " + Field(json, "name") + ", hill " + Field(json, "hill") + ": ";
  if (Field(json, "cancelled") == "true") return line + "cancelled, total 0.0";
  line += Field(json, "distance") + " m";
  if (Field(json, "fallen") == "true") line += " (fell)";
  line += ", marks";
  for (const std::string& m : Numbers(Field(json, "marks"))) line += " " + Tenths(m);
  const std::string total = Field(json, "total");
  if (total != "null") line += ", total " + Tenths(total);
  if (Field(json, "record") == "true") line += ", a new hill record";
  return line;
}

}  // namespace

bool ReportVerification(const std::vector<std::string>& claims, const std::vector<std::string>& events,
                        std::FILE* out) {
  std::vector<std::pair<std::string, std::string>> players;  // jumper number, name
  std::optional<std::string> lastStandings;
  for (const std::string& e : events) {
    const std::string event = Field(e, "event");
    if (event == "jump") {
      std::fprintf(out, "%s\n", JumpLine(e).c_str());
      const std::pair<std::string, std::string> who{Field(e, "jumper"), Field(e, "name")};
      if (Field(e, "practice") == "false" && std::find(players.begin(), players.end(), who) == players.end())
        players.push_back(who);
    } else if (event == "standings") {
      lastStandings = e;
    } else if (event == "topten") {
      std::fprintf(out, "top ten: %s enters at %s with %s points\n", Field(e, "name").c_str(),
                   Field(e, "entry").c_str(), Field(e, "points").c_str());
    }
  }
  if (lastStandings) {
    const auto order = Numbers(Field(*lastStandings, "order"));
    const auto points = Numbers(Field(*lastStandings, "points"));
    std::string line = "season: after competition " + Field(*lastStandings, "competition") + ":";
    for (const auto& [jumper, name] : players) {
      const auto at = std::find(order.begin(), order.end(), jumper);
      if (at == order.end()) {
        line += " " + name + " without cup points;";
      } else {
        const std::size_t place = static_cast<std::size_t>(at - order.begin());
        line += " " + name + " " + std::to_string(place + 1) + ". with " +
                (place < points.size() ? points[place] : std::string("?")) + " points;";
      }
    }
    line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
  } else {
    std::fprintf(out, "season: no cup competition\n");
  }
  for (std::size_t i = 0; i < std::max(claims.size(), events.size()); ++i) {
    if (i < claims.size() && i < events.size() && claims[i] == events[i]) continue;
    std::fprintf(out, "differs from what the replay claims, at event %zu:\n  claimed: %s\n  replayed: %s\n", i + 1,
                 i < claims.size() ? claims[i].c_str() : "(nothing)",
                 i < events.size() ? events[i].c_str() : "(nothing)");
    return false;
  }
  std::fprintf(out, "verified: these keys on this data give what the replay claims (%zu events)\n", events.size());
  return true;
}

}  // namespace hop
