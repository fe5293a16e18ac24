#include "search.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace hillmaker {

namespace {

// Appends a landing key in the frame the skis touch the snow, where it
// still counts and changes nothing of the flight; returns the flight.
// Without a free frame for it the jump has no landing key.
Flight Land(JumpLab& lab, Presses& presses, char key) {
  const Flight free = lab.Fly(presses);
  const int touch = free.frames - 1;
  if (!free.onSnow || (!presses.empty() && NextFreeFrame(presses.back()) > touch)) return free;
  presses.push_back({touch, key});
  return lab.Fly(presses);
}

// A telemark if the judges take it, else both feet.
Found LandClean(JumpLab& lab, const Presses& flying) {
  Presses t = flying;
  Flight f = Land(lab, t, 't');
  if (f.clean && f.onSnow) return {t, f};
  Presses r = flying;
  f = Land(lab, r, 'r');
  return {r, f};
}

int LoweredSchedule(JumpLab& lab, int up, int n, Presses& p) {
  p = {{up, 'U'}};
  const int edge = lab.Fly(p).edgeFrame;
  for (int i = 0; i < n; ++i) p.push_back({edge + 1 + 2 * i, 'R'});
  return edge;
}

}  // namespace

Found NoKeys(JumpLab& lab) { return {{}, lab.Fly({})}; }

std::optional<Found> GoodJump(JumpLab& lab, int kPoint) {
  const int up = lab.BestTakeoffFrame();
  std::optional<Found> good;
  for (int n = 0; n <= 5; ++n) {
    Presses p;
    LoweredSchedule(lab, up, n, p);
    Presses t = p;
    const Flight f = Land(lab, t, 't');
    const double ratio = f.distance / double(kPoint);
    if (!f.onSnow || !f.clean || !f.telemark || ratio < 0.9 || ratio > 1.05) continue;
    if (!good || std::abs(f.distance - kPoint) < std::abs(good->flight.distance - kPoint)) good = Found{t, f};
  }
  return good;
}

Found BestJump(JumpLab& lab, int kPoint, double effort, unsigned seed) {
  (void)kPoint;
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int bestUp = lab.BestTakeoffFrame();

  // A flight in the making: the Up frame and the arrows after it.
  auto score = [&](const Presses& p) -> int {
    try {
      CheckPresses(p);
    } catch (const std::invalid_argument&) {
      return -1;
    }
    const Flight f = lab.Fly(p);
    // On the snow, with a frame left for the landing key.
    if (!f.onSnow || NextFreeFrame(p.back()) > f.frames - 1) return -1;
    // Both feet are judged clean up to almost 1.2 K; beyond, nothing is.
    return f.distance * 1000 < kPoint * 1195 ? f.distance : -1;
  };
  auto sorted = [](Presses p) {
    std::stable_sort(p.begin(), p.end(), [](const Press& a, const Press& b) { return a.frame < b.frame; });
    return p;
  };

  Presses best;
  int bestScore = -1;
  const int rounds = std::max(1, static_cast<int>(effort * 40));
  for (int round = 0; round < rounds; ++round) {
    Presses current;
    LoweredSchedule(lab, bestUp + uniform(-2, 0), uniform(0, 5), current);
    int currentScore = score(current);
    const int edge = lab.Fly(current).edgeFrame;
    for (int step = 0; step < 500; ++step) {
      Presses next = current;
      const int what = uniform(0, 5);
      if (what == 0 && next.size() > 1) {
        next.erase(next.begin() + uniform(1, static_cast<int>(next.size()) - 1));
      } else if (what == 1) {
        next.push_back({edge + uniform(-20, 120), uniform(0, 2) ? 'R' : 'L'});
      } else if (what == 2) {
        next[0].frame += uniform(-1, 1);
      } else if (next.size() > 1) {
        Press& p = next[static_cast<std::size_t>(uniform(1, static_cast<int>(next.size()) - 1))];
        if (what == 3)
          p.key = p.key == 'R' ? 'L' : 'R';
        else
          p.frame += uniform(-6, 6);
      }
      next = sorted(next);
      const int s = score(next);
      if (s >= currentScore) {
        current = next;
        currentScore = s;
      }
    }
    if (currentScore > bestScore) {
      best = current;
      bestScore = currentScore;
    }
  }
  return LandClean(lab, best);
}

}  // namespace hillmaker
