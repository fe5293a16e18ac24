#include "app/key_script.h"

#include <algorithm>
#include <cctype>

#include "core/cp437.h"
#include "pc/exit.h"

namespace hop {

namespace {

struct NamedKey {
  std::string_view name;  // lower case
  Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", {13, 0}}, {"esc", {27, 0}}, {"backspace", {8, 0}}, {"tab", {9, 0}},   {"space", {32, 0}},
    {"lt", {'<', 0}},   {"up", {0, 72}},  {"down", {0, 80}},     {"left", {0, 75}}, {"right", {0, 77}},
    {"home", {0, 71}},  {"end", {0, 79}}, {"pgup", {0, 73}},     {"pgdn", {0, 81}}, {"ins", {0, 82}},
    {"del", {0, 83}},   {"f1", {0, 59}},  {"f2", {0, 60}},       {"f3", {0, 61}},   {"f4", {0, 62}},
    {"f5", {0, 63}},    {"f6", {0, 64}},  {"f7", {0, 65}},       {"f8", {0, 66}},   {"f9", {0, 67}},
    {"f10", {0, 68}},   {"hash", {'#', 0}},
};

// The script as code points, each with its byte position in the UTF-8 text.
struct Decoded {
  std::vector<char32_t> chars;
  std::vector<std::size_t> bytePos;  // one more entry: the end
};

// Decodes UTF-8; on a malformed sequence returns the character offset of it
// (and its byte position is the last entry of bytePos).
std::optional<std::size_t> Decode(std::string_view s, Decoded& out) {
  std::size_t i = 0;
  auto bad = [&] {
    out.bytePos.push_back(i);
    return out.chars.size();
  };
  while (i < s.size()) {
    const auto decoded = DecodeUtf8(s, i);
    if (!decoded) return bad();
    const char32_t c = decoded->code;
    const std::size_t len = decoded->length;
    out.chars.push_back(c);
    out.bytePos.push_back(i);
    i += len;
  }
  out.bytePos.push_back(s.size());
  return std::nullopt;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& ch : r) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return r;
}

// "wait 12" → 12 for prefix "wait"; empty when the text is not that form.
std::optional<std::int64_t> TimingNumber(std::string_view lower, std::string_view prefix) {
  if (lower.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view rest = lower.substr(prefix.size());
  std::size_t blanks = 0;
  while (blanks < rest.size() && rest[blanks] == ' ') ++blanks;
  if (blanks == 0) return std::nullopt;
  rest.remove_prefix(blanks);
  if (rest.empty() || rest.size() > 12) return std::nullopt;
  std::int64_t n = 0;
  for (char ch : rest) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  return n;
}

}  // namespace

std::string KeyScriptError::Message() const {
  return "key script: " + problem + ": \"" + token + "\" at character " + std::to_string(offset);
}

KeyScriptParse ParseKeyScript(std::string_view utf8) {
  KeyScriptParse result;
  Decoded d;
  if (auto bad = Decode(utf8, d)) {
    result.error = KeyScriptError{"", *bad, "malformed UTF-8"};
    // The token: the bytes from the bad position, at most four.
    std::string raw(utf8.substr(d.bytePos.back(), 4));
    std::string hex;
    static const char* kHex = "0123456789abcdef";
    for (unsigned char ch : raw) hex += std::string("\\x") + kHex[ch >> 4] + kHex[ch & 15];
    result.error->token = hex;
    return result;
  }
  auto text = [&](std::size_t from, std::size_t to) {
    return std::string(utf8.substr(d.bytePos[from], d.bytePos[to] - d.bytePos[from]));
  };
  auto fail = [&](std::size_t from, std::size_t to, std::string problem) {
    result.error = KeyScriptError{text(from, to), from, std::move(problem)};
    return result;
  };

  std::optional<ScriptKey> timing;  // a <wait N> or <at N> waiting for its key
  std::size_t timingAt = 0, timingEnd = 0;
  auto add = [&](ScriptKey k) {
    if (timing) {
      k.timing = timing->timing;
      k.retraces = timing->retraces;
      timing.reset();
    }
    result.script.keys.push_back(k);
  };

  const std::size_t n = d.chars.size();
  for (std::size_t i = 0; i < n;) {
    const char32_t c = d.chars[i];
    if (c == '#' && (i == 0 || d.chars[i - 1] == '\n')) {
      std::size_t end = i + 1;
      while (end < n && d.chars[end] != '\n') ++end;
      std::size_t textEnd = end;
      if (textEnd > i + 1 && d.chars[textEnd - 1] == '\r') --textEnd;
      result.script.comments.push_back(text(i + 1, textEnd));
      i = end < n ? end + 1 : end;
      continue;
    }
    if (c == '\n') {
      ++i;
      continue;
    }
    if (c == '\r' && i + 1 < n && d.chars[i + 1] == '\n') {
      i += 2;
      continue;
    }
    if (c != '<') {
      // A control character (a tab, a lone CR) is its own byte.
      const auto byte =
          c < 32 || c == 127 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)) : UnicodeToCp437(c);
      if (!byte) return fail(i, i + 1, "character without a code page 437 byte");
      add(ScriptKey{Key{*byte, 0}});
      ++i;
      continue;
    }
    std::size_t close = i + 1;
    while (close < n && d.chars[close] != '>' && d.chars[close] != '<' && d.chars[close] != '\n') ++close;
    if (close >= n || d.chars[close] != '>') return fail(i, std::min(close, n), "unclosed <");
    const std::string name = Lower(text(i + 1, close));
    const std::size_t end = close + 1;
    if (name == "break" || name == "close") {
      ScriptKey k;
      k.isBreak = name == "break";
      k.isClose = name == "close";
      add(k);
    } else if (auto scan = TimingNumber(name, "scan"); scan && *scan >= 1 && *scan <= 255) {
      add(ScriptKey{Key{0, static_cast<std::uint8_t>(*scan)}});
    } else if (auto w = TimingNumber(name, "wait"), a = TimingNumber(name, "at"); w || a) {
      if (timing) return fail(i, end, "a second wait or at before one key");
      ScriptKey t;
      t.timing = w ? ScriptKey::Timing::Wait : ScriptKey::Timing::At;
      t.retraces = w ? *w : *a;
      timing = t;
      timingAt = i;
      timingEnd = end;
    } else {
      const auto* named = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                       [&](const NamedKey& k) { return k.name == name; });
      if (named == std::end(kNamedKeys)) return fail(i, end, "unknown key name");
      add(ScriptKey{named->key});
    }
    i = end;
  }
  if (timing) return fail(timingAt, timingEnd, "no key after it");
  return result;
}

KeyScriptPlayer::KeyScriptPlayer(KeyScript script) : script_(std::move(script)) {}

std::optional<std::int64_t> KeyScriptPlayer::DueRetrace() const {
  if (Exhausted()) return std::nullopt;
  const ScriptKey& k = script_.keys[next_];
  switch (k.timing) {
    case ScriptKey::Timing::Plain: return std::nullopt;
    case ScriptKey::Timing::At: return k.retraces;
    case ScriptKey::Timing::Wait:
      if (taken_ < next_) return std::nullopt;  // the previous key is still in the buffer
      return takenAt_ + k.retraces;
  }
  return std::nullopt;
}

std::string KeyToken(const ScriptKey& k) {
  if (k.isBreak) return "<Break>";
  if (k.isClose) return "<Close>";
  for (const NamedKey& named : kNamedKeys)
    if (named.key.ch == k.key.ch && named.key.scan == k.key.scan &&
        (k.key.ch == 0 || k.key.ch < 33 || k.key.ch == '<' || k.key.ch == '#')) {
      std::string token(1, '<');
      token.append(named.name);
      if (named.name != "lt") token[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(token[1])));
      token.push_back('>');
      return token;
    }
  if (k.key.ch == 0) return "<scan " + std::to_string(k.key.scan) + ">";
  if (k.key.ch < 32 || k.key.ch == 127) return std::string(1, static_cast<char>(k.key.ch));
  return Cp437ToUtf8(std::string(1, static_cast<char>(k.key.ch)));
}

void KeyScriptPlayer::Type(const ScriptKey& k, std::int64_t now) {
  ++next_;
  RecordTypedKey(k, now);
  if (k.isClose) {
    ++taken_;
    ExitProgram(0, ExitKind::WindowClosed);
  }
  if (k.isBreak) {
    ++taken_;  // Ctrl-Break never enters the buffer
    TypeBreak();
  } else {
    TypeKey(k.key);
  }
}

void KeyScriptPlayer::TypeDueKeys(std::int64_t now) {
  for (;;) {
    const auto due = DueRetrace();
    if (!due || *due > now) return;
    Type(script_.keys[next_], now);
  }
}

void KeyScriptPlayer::KeyTaken(std::int64_t now) {
  if (taken_ < next_) ++taken_;
  takenAt_ = now;
}

std::optional<std::int64_t> KeyScriptPlayer::NextKeyRetrace(std::int64_t now) const {
  if (Exhausted()) return std::nullopt;
  if (script_.keys[next_].timing == ScriptKey::Timing::Plain) return now + 1;
  const auto due = DueRetrace();
  if (!due) return std::nullopt;
  return std::max(*due, now + 1);
}

bool KeyScriptPlayer::TypeNextKey(std::int64_t now) {
  if (Exhausted()) return false;
  Type(script_.keys[next_], now);
  return true;
}

}  // namespace hop
