/*
 * Turns a strip key's key-script token into the single key it types, and writes the input context
 * in force as one JSON object for the page. StripKeyOf parses the token with the key-script parser
 * and keeps it only when it is exactly one plain key. InputContextJson reads the current context
 * and language and writes each field by hand with AppendJsonString.
 */
#include "app/strip_keys.h"

#include "app/key_script.h"
#include "core/trace.h"
#include "pc/input_context.h"

namespace hop {

std::optional<Key> StripKeyOf(std::string_view token) {
  const KeyScriptParse parsed = ParseKeyScript(token);
  // A parse error, a token with a comment in it, or a token of two keys such as "12" gives no
  // strip key.
  if (parsed.error || parsed.script.keys.size() != 1 || !parsed.script.comments.empty()) return std::nullopt;
  const ScriptKey& k = parsed.script.keys.front();
  if (k.isBreak || k.isClose || k.timing != ScriptKey::Timing::Plain) return std::nullopt;
  return k.key;
}

std::string InputContextJson() {
  const InputContext* c = CurrentInputContext();
  const Language language = CurrentLanguage();
  std::string json = "{\"context\":";
  AppendJsonString(json, c ? c->id : "");
  json += ",\"lang\":";
  AppendJsonString(json, LanguageCode(language));
  json += ",\"description\":";
  AppendJsonString(json, c ? c->description.In(language) : "");
  json += ",\"keys\":[";
  if (c) {
    for (const StripKey& k : c->keys) {
      // A comma goes before every key but the first, because the text ends in '[' only right after
      // the array opens.
      if (json.back() != '[') json += ',';
      json += "{\"token\":";
      AppendJsonString(json, k.token);
      json += ",\"label\":";
      AppendJsonString(json, k.label.In(language));
      json += '}';
    }
  }
  json += "],\"text_entry\":";
  json += c && c->textEntry ? "true}" : "false}";
  return json;
}

}  // namespace hop
