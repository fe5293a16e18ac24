#pragma once
// The entries a verified replay gives, by the game's own rules: every cup
// jump that the game counts for a hill record (not in practice, not
// fallen), and every whole season's cup points of each player.
//
// One jump is one entry whoever's name it carries: an entry is known by
// what decided it (the seed, the starting top ten, which season of the
// session, the competition, round, hill and jumper, and its result), never
// by the name, so a replay kept mid-session and the whole one, or the same
// keys with the name retyped, give the same identities.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/store.h"

namespace hop::board {

struct ReplayFacts {
  std::uint64_t seed = 0;
  std::optional<std::string> topten;  // the starting save file's bytes
};

struct Entries {
  std::vector<JumpEntry> jumps;
  std::vector<SeasonEntry> seasons;
};

// `events`: the replayed run's trace events as JSON lines, in order.
// Throws std::runtime_error on an event that is not what the game writes.
Entries EntriesOf(const ReplayFacts& facts, const std::vector<std::string>& events);

}  // namespace hop::board
