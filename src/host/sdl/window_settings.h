#pragma once
// What the window remembers between runs: its size, whether it was full
// screen and whether the coach was on, in $XDG_CONFIG_HOME/pemmari-hoplaus/window.conf (or
// ~/.config/pemmari-hoplaus/window.conf), as lines "name=value".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hop {

struct WindowSettings {
  int width = 960;
  int height = 720;
  bool fullscreen = false;
  // The key strip below the picture (F1): shown until first hidden.
  bool strip = true;
  bool coach = false;  // switched on with F2
  bool operator==(const WindowSettings&) const = default;
};

// The settings a file's text gives: what it does not name, or names with a
// value out of range, stays as the defaults have it.
WindowSettings ParseWindowSettings(std::string_view text);
std::string FormatWindowSettings(const WindowSettings& settings);

// What to remember: the file's settings, with what the player changed in the
// window since it opened (its size, full screen or not, the key strip, the
// coach).
// What the command line asked for (--scale, --fullscreen) is for that run
// only.
WindowSettings SettingsToKeep(const WindowSettings& file, const WindowSettings& opened,
                              const WindowSettings& now);

// The settings file; none when there is no home folder either.
std::optional<std::filesystem::path> WindowSettingsFile();

// The defaults when the file is missing or unreadable.
WindowSettings LoadWindowSettings(const std::optional<std::filesystem::path>& file);
// Writes the file atomically (a new file renamed over the old one), making
// its folder; false when it cannot be written.
bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings);

}  // namespace hop
