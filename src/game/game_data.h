#pragma once
// The game's shared tables: the roster, the hills with their records, the
// top ten, the settings and the small values the menus, the jump and the cup
// pass between them. All live from start-up to exit.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

constexpr int kJumpers = 50;
constexpr int kPracticeJumper = 51;
constexpr int kHills = 15;
constexpr int kTopTenEntries = 10;
constexpr int kMaxNameLength = 15;
constexpr std::size_t kPictureBufferSize = 12000;

struct Hill {
  std::string Name;
  std::int16_t KPoint = 0;
  std::int16_t RecordDistance = 0;
  std::string RecordHolder;
};

struct TopTenEntry {
  std::string Name;
  std::uint8_t Place = 0;
  std::int16_t Points = 0;
  bool operator==(const TopTenEntry&) const = default;
};

struct GameSettings {
  bool Trail = false;
  bool EarlyTakeoffBeep = false;
  bool TrialRound = false;
};

// The built-in names of the roster and the hills.
extern const std::array<std::string_view, 52> kBuiltInRoster;
extern const std::array<std::string_view, kHills> kHillNames;
extern const std::array<std::int16_t, kHills> kHillKPoints;

// The tables of the menus, the jump and the cup share, as they stand at
// program start: the built-in texts, empty records and top ten, zeros.
struct GameData {
  // Roster entries 1 … 51 (index 0 unused): jumpers 1 … 50, then the
  // free-practice jumper. Player p is jumper 51 − p.
  std::array<std::string, 52> Roster = BuiltInRoster();
  std::uint8_t PlayerCount = 1;
  std::array<std::string, 5> DefaultPlayerNames;  // 1 … 4
  std::array<Hill, kHills> HillTable = BuiltInHills();
  std::array<TopTenEntry, kTopTenEntries + 1> TopTen;  // 1 … 10
  GameSettings Settings;
  std::vector<std::uint8_t> PictureBuffer;
  std::int16_t PracticeBest = 0;

  static std::array<std::string, 52> BuiltInRoster();
  static std::array<Hill, kHills> BuiltInHills();
};

// The game's tables. The code reaches each by its own name (Roster,
// HillTable, …); the record is what is reset or copied as a whole.
extern GameData Game;
inline constexpr auto& Roster = Game.Roster;
inline constexpr auto& PlayerCount = Game.PlayerCount;
inline constexpr auto& DefaultPlayerNames = Game.DefaultPlayerNames;
inline constexpr auto& HillTable = Game.HillTable;
inline constexpr auto& TopTen = Game.TopTen;
inline constexpr auto& Settings = Game.Settings;
inline constexpr auto& PictureBuffer = Game.PictureBuffer;
inline constexpr auto& PracticeBest = Game.PracticeBest;

}  // namespace hop
