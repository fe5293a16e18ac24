#include "app/strip_keys.h"

#include "app/key_script.h"

namespace hop {

std::optional<Key> StripKeyOf(std::string_view token) {
  const KeyScriptParse parsed = ParseKeyScript(token);
  if (parsed.error || parsed.script.keys.size() != 1 || !parsed.script.comments.empty()) return std::nullopt;
  const ScriptKey& k = parsed.script.keys.front();
  if (k.isBreak || k.isClose || k.timing != ScriptKey::Timing::Plain) return std::nullopt;
  return k.key;
}

}  // namespace hop
