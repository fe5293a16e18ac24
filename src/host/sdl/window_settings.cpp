/*
 * Reads and writes the window's remembered settings as "name=value" lines, and picks what to keep.
 * ParseWindowSettings starts from the defaults and takes only known names with whole-number values
 * in range; FormatWindowSettings writes all five back. SettingsToKeep overrides the file's values
 * only where the window's state changed since it opened. LoadWindowSettings and SaveWindowSettings
 * tie these to the path WindowSettingsFile picks.
 */
#include "host/sdl/window_settings.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "app/game_dir.h"
#include "core/files.h"

namespace hop {

namespace {

// Bounds for width; height's lower bound is kLeast * 3 / 4, so 240.
constexpr int kLeast = 320, kMost = 16384;

std::optional<int> Number(std::string_view s) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole value must be digits (an optional leading '-' allowed): "960px", " 960" and an empty
  // value all give nullopt.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

WindowSettings ParseWindowSettings(std::string_view text) {
  WindowSettings s;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still parsed.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq);
    const auto value = Number(line.substr(eq + 1));
    if (!value) continue;
    // Out-of-range values are skipped: "width=100" leaves width at 960. A later line with the same
    // name overrides an earlier one.
    if (name == "width" && *value >= kLeast && *value <= kMost)
      s.width = *value;
    else if (name == "height" && *value >= kLeast * 3 / 4 && *value <= kMost)
      s.height = *value;
    else if (name == "fullscreen" && (*value == 0 || *value == 1))
      s.fullscreen = *value == 1;
    else if (name == "strip" && (*value == 0 || *value == 1))
      s.strip = *value == 1;
    else if (name == "coach" && (*value == 0 || *value == 1))
      s.coach = *value == 1;
  }
  return s;
}

std::string FormatWindowSettings(const WindowSettings& s) {
  return "width=" + std::to_string(s.width) + "\nheight=" + std::to_string(s.height) +
         "\nfullscreen=" + (s.fullscreen ? "1" : "0") + "\nstrip=" + (s.strip ? "1" : "0") +
         "\ncoach=" + (s.coach ? "1" : "0") + "\n";
}

WindowSettings SettingsToKeep(const WindowSettings& file, const WindowSettings& opened,
                              const WindowSettings& now) {
  WindowSettings keep = file;
  // Width and height go together: a change to either keeps both of the current values.
  if (now.width != opened.width || now.height != opened.height) {
    keep.width = now.width;
    keep.height = now.height;
  }
  if (now.fullscreen != opened.fullscreen) keep.fullscreen = now.fullscreen;
  if (now.strip != opened.strip) keep.strip = now.strip;
  if (now.coach != opened.coach) keep.coach = now.coach;
  return keep;
}

std::optional<std::filesystem::path> WindowSettingsFile() {
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME is ignored and the home folder is used instead.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    base = config;
  } else if (const auto home = HomeFolder()) {
    base = *home / ".config";
  } else {
    return std::nullopt;
  }
  return base / "pemmari-hoplaus" / "window.conf";
}

WindowSettings LoadWindowSettings(const std::optional<std::filesystem::path>& file) {
  if (!file) return {};
  // An unreadable file reads as empty text, which parses to the defaults.
  return ParseWindowSettings(ReadWholeFile(*file).value_or(""));
}

bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return !ec && !WriteFileAtomically(file, FormatWindowSettings(settings));
}

}  // namespace hop
