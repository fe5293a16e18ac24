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

// Roster entries 1 … 51 (index 0 unused): jumpers 1 … 50, then the
// free-practice jumper. Player p is jumper 51 − p.
extern std::array<std::string, 52> Roster;
extern std::uint8_t PlayerCount;
extern std::array<std::string, 5> DefaultPlayerNames;  // 1 … 4
extern std::array<Hill, kHills> HillTable;
extern std::array<TopTenEntry, kTopTenEntries + 1> TopTen;  // 1 … 10
extern GameSettings Settings;
extern std::vector<std::uint8_t> PictureBuffer;
extern std::int16_t PracticeBest;
extern std::uint8_t LastKey;

// The built-in names of the roster and the hills.
extern const std::array<std::string_view, 52> kBuiltInRoster;
extern const std::array<std::string_view, kHills> kHillNames;
extern const std::array<std::int16_t, kHills> kHillKPoints;

// Puts every table back to its state at program start (built-in texts,
// empty records and top ten, zeros).
void ResetGameData();

}  // namespace hop
