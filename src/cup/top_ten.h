#pragma once
// The ten best cup seasons: entry after a complete season.

namespace hop {

// Offers each player's season total to TopTen, in player order; greets every
// player who enters with ShowTopTen.
void EnterTopTen();
// The list with player p's new entry in white and a blinking "Hallelujah!";
// waits for a key (into LastKey).
void ShowTopTen(int player);

}  // namespace hop
