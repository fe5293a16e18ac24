/*
 * Turns a UTF-8 key script into a list of keys and comment lines, then plays that list out by the
 * retrace count the host reports. ParseKeyScript first checks the whole text for malformed UTF-8,
 * so the later character walk can decode without checks. It reads plain characters as code page
 * 437 bytes, and tokens in angle brackets as named keys, scan codes or timings that attach to the
 * following key. KeyScriptPlayer keeps a count of keys typed, a count of keys taken and the
 * retrace of the last take; a Wait key can become due only when the two counts agree.
 */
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

constexpr Key Scan(int scan) { return Key{0, static_cast<std::uint8_t>(scan)}; }

// ParseKeyScript looks names up here after lower-casing them, and KeyToken searches it in order,
// so the first entry for a key gives its token. F2 to F10 are counted on from F1's scan code.
constexpr NamedKey kNamedKeys[] = {
    {"enter", {kKeyEnter, 0}},   {"esc", {kKeyEsc, 0}},          {"backspace", {kKeyBackspace, 0}},
    {"tab", {kKeyTab, 0}},       {"space", {kKeySpace, 0}},      {"lt", {'<', 0}},
    {"up", Scan(kScanUp)},       {"down", Scan(kScanDown)},      {"left", Scan(kScanLeft)},
    {"right", Scan(kScanRight)}, {"home", Scan(kScanHome)},      {"end", Scan(kScanEnd)},
    {"pgup", Scan(kScanPageUp)}, {"pgdn", Scan(kScanPageDown)},  {"ins", Scan(kScanInsert)},
    {"del", Scan(kScanDelete)},  {"f1", Scan(kScanF1)},          {"f2", Scan(kScanF1 + 1)},
    {"f3", Scan(kScanF1 + 2)},   {"f4", Scan(kScanF1 + 3)},      {"f5", Scan(kScanF1 + 4)},
    {"f6", Scan(kScanF1 + 5)},   {"f7", Scan(kScanF1 + 6)},      {"f8", Scan(kScanF1 + 7)},
    {"f9", Scan(kScanF1 + 8)},   {"f10", Scan(kScanF1 + 9)},
    {"hash", {'#', 0}},
};

// The first malformed UTF-8 sequence: its character offset and byte position.
struct Malformed {
  std::size_t offset = 0;
  std::size_t bytePos = 0;
};
// Counts characters as it decodes, so the offset is in characters and the position in bytes: if
// the third character fails after 'a' and a two-byte 'é', the offset is 2 and the byte position 3.
std::optional<Malformed> FindMalformed(std::string_view s) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++chars) {
    const auto decoded = DecodeUtf8(s, i);
    if (!decoded) return Malformed{chars, i};
    i += decoded->length;
  }
  return std::nullopt;
}

// Walks a well-formed script character by character, keeping both the byte
// position (for the tokens' text) and the character offset (for messages).
struct Cursor {
  std::size_t byte = 0;
  std::size_t offset = 0;
};
// Uses the decode result unchecked, so it is called only on a script FindMalformed has passed, at
// a position inside it.
char32_t CharAt(std::string_view s, const Cursor& at, std::size_t* length = nullptr) {
  const auto decoded = DecodeUtf8(s, at.byte);
  if (length) *length = decoded->length;
  return decoded->code;
}
Cursor Next(std::string_view s, Cursor at) {
  std::size_t length = 0;
  CharAt(s, at, &length);
  return Cursor{at.byte + length, at.offset + 1};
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
  // At least one space must follow the prefix, so "wait12" and "scanner" are not this form.
  if (blanks == 0) return std::nullopt;
  rest.remove_prefix(blanks);
  // Twelve digits at most keeps n well inside int64. Any sign, trailing space or other non-digit
  // makes the whole text fail.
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
  // Malformed input is reported before any key is read, with its raw bytes escaped because they
  // cannot be shown as text.
  if (const auto bad = FindMalformed(utf8)) {
    result.error = KeyScriptError{"", bad->offset, "malformed UTF-8"};
    // The token: the bytes from the bad position, at most four.
    std::string raw(utf8.substr(bad->bytePos, 4));
    std::string hex;
    static const char* kHex = "0123456789abcdef";
    // Each byte becomes \x and two hex digits, high nibble first.
    for (unsigned char ch : raw) hex += std::string("\\x") + kHex[ch >> 4] + kHex[ch & 15];
    result.error->token = hex;
    return result;
  }
  auto text = [&](Cursor from, Cursor to) { return std::string(utf8.substr(from.byte, to.byte - from.byte)); };
  // On an error the keys read so far are dropped and their memory released, so a failed parse
  // carries the error and any comments kept so far, but no keys.
  auto fail = [&](Cursor from, Cursor to, std::string problem) {
    result.error = KeyScriptError{text(from, to), from.offset, std::move(problem)};
    result.script.keys.clear();
    result.script.keys.shrink_to_fit();
    return std::move(result);
  };

  std::optional<ScriptKey> timing;  // a <wait N> or <at N> waiting for its key
  Cursor timingAt, timingEnd;
  // The clock a script can reach is at most its latest <at> and all its waits.
  std::int64_t waits = 0, latestAt = 0;
  // Each added key takes over a pending timing and clears it, so a <wait N> or <at N> always
  // belongs to the key written after it.
  auto add = [&](ScriptKey k) {
    if (timing) {
      k.timing = timing->timing;
      k.retraces = timing->retraces;
      timing.reset();
    }
    result.script.keys.push_back(k);
  };

  const std::size_t n = utf8.size();
  for (Cursor i; i.byte < n;) {
    const char32_t c = CharAt(utf8, i);
    // A line that starts with # is a comment (a replay's header and claims).
    if (c == '#' && (i.byte == 0 || utf8[i.byte - 1] == '\n')) {
      std::size_t end = utf8.find('\n', i.byte);
      if (end == std::string_view::npos) end = n;
      std::size_t textEnd = end;
      // Leaves the CR of a CRLF line end out of the kept text.
      if (textEnd > i.byte + 1 && utf8[textEnd - 1] == '\r') --textEnd;
      result.script.comments.emplace_back(utf8.substr(i.byte + 1, textEnd - i.byte - 1));
      Cursor next = i;
      while (next.byte < n && utf8[next.byte] != '\n') next = Next(utf8, next);
      i = next.byte < n ? Next(utf8, next) : next;
      continue;
    }
    if (c == '\n') {
      i = Next(utf8, i);
      continue;
    }
    // Only a CR followed by LF ends a line; a lone CR falls through and is typed as its own byte.
    if (c == '\r' && i.byte + 1 < n && utf8[i.byte + 1] == '\n') {
      i = Next(utf8, Next(utf8, i));
      continue;
    }
    if (c != '<') {
      // A control character (a tab, a lone CR) is its own byte.
      const auto byte =
          c < 32 || c == 127 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)) : UnicodeToCp437(c);
      if (!byte) return fail(i, Next(utf8, i), "character without a code page 437 byte");
      add(ScriptKey{Key{*byte, 0}});
      i = Next(utf8, i);
      continue;
    }
    // Scans for the closing >. Another < or a line end stops the scan, so a < never closes on a
    // later line or swallows a following token.
    Cursor close = Next(utf8, i);
    while (close.byte < n) {
      const char32_t d = CharAt(utf8, close);
      if (d == '>' || d == '<' || d == '\n') break;
      close = Next(utf8, close);
    }
    if (close.byte >= n || CharAt(utf8, close) != '>') return fail(i, close, "unclosed <");
    // Names match in any letter case: <ENTER> and <enter> are the same key.
    const std::string name = Lower(text(Next(utf8, i), close));
    const Cursor end = Next(utf8, close);
    if (name == "break" || name == "close") {
      ScriptKey k;
      k.isBreak = name == "break";
      k.isClose = name == "close";
      add(k);
    } else if (auto scan = TimingNumber(name, "scan"); scan && *scan >= 1 && *scan <= 255) {
      add(ScriptKey{Key{0, static_cast<std::uint8_t>(*scan)}});
    } else if (auto w = TimingNumber(name, "wait"), a = TimingNumber(name, "at"); w || a) {
      // Two timings in a row would leave the first without a key, so the second one is refused.
      if (timing) return fail(i, end, "a second wait or at before one key");
      ScriptKey t;
      t.timing = w ? ScriptKey::Timing::Wait : ScriptKey::Timing::At;
      t.retraces = w ? *w : *a;
      if (w) waits += *w;
      if (a) latestAt = std::max(latestAt, *a);
      // Adds every wait to the latest at: <at 100>, <wait 5>, <at 50> gives 5 + 100 = 105.
      if (waits + latestAt > kMaxScriptRetraces)
        return fail(i, end, "the waits add up to more than " + std::to_string(kMaxScriptRetraces) + " retraces");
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
  // A timing at the end has no key to take it; the error points at that timing token.
  if (timing) return fail(timingAt, timingEnd, "no key after it");
  result.script.keys.shrink_to_fit();
  return result;
}

KeyScriptPlayer::KeyScriptPlayer(KeyScript script, KeyRecorder recorder)
    : script_(std::move(script)), recorder_(std::move(recorder)) {}

// An At key's due retrace is absolute. A Wait key's is counted from the previous take and is
// unknown until that take. For the first key, taken_, next_ and takenAt_ are all 0, so <wait 5> is
// due at retrace 5.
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

// A named token is written only for a key with no character, a control or space, < or #. "lt"
// stays in lower case and the other names get a capital first letter, so the Enter entry gives
// <Enter>.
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
  // A scan key without a name comes out as <scan N>, a form the parser reads back.
  if (k.key.ch == 0) return "<scan " + std::to_string(k.key.scan) + ">";
  // Control characters stay raw bytes, the way the parser reads them in.
  if (k.key.ch < 32 || k.key.ch == 127) return std::string(1, static_cast<char>(k.key.ch));
  return Cp437ToUtf8(std::string(1, static_cast<char>(k.key.ch)));
}

// next_ moves first, so DueRetrace then looks at the following key. A Close counts as taken before
// ExitProgram is called.
void KeyScriptPlayer::Type(const ScriptKey& k, std::int64_t now) {
  ++next_;
  if (recorder_) recorder_(k, now);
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
    // Stops at a plain key, at a Wait key whose previous key is still in the buffer, at a key due
    // after now, or at the end of the script.
    if (!due || *due > now) return;
    Type(script_.keys[next_], now);
  }
}

void KeyScriptPlayer::KeyTaken(std::int64_t now) {
  // A take with every scripted key already taken, such as a live key, only moves takenAt_.
  if (taken_ < next_) ++taken_;
  takenAt_ = now;
}

std::optional<std::int64_t> KeyScriptPlayer::NextKeyRetrace(std::int64_t now) const {
  if (Exhausted()) return std::nullopt;
  // A plain key is typed in the retrace after the blocking one.
  if (script_.keys[next_].timing == ScriptKey::Timing::Plain) return now + 1;
  const auto due = DueRetrace();
  if (!due) return std::nullopt;
  // A timed key that is already overdue is still typed no earlier than now + 1.
  return std::max(*due, now + 1);
}

bool KeyScriptPlayer::TypeNextKey(std::int64_t now) {
  if (Exhausted()) return false;
  Type(script_.keys[next_], now);
  return true;
}

}  // namespace hop
