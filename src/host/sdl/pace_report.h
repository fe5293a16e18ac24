#pragma once
// With HOPLAUS_PACE_REPORT set in the environment, the window tells on
// stderr as the program ends how well it kept the game's pace: the graphics
// frames it showed as they began and the retraces from each to the next
// (one each while the machine keeps up), and what showing a picture cost.
#include <chrono>
#include <cstdint>

namespace hop {

class PaceReport {
 public:
  PaceReport();

  // A frame was shown as it began, in retrace r.
  void FrameShown(std::int64_t r);
  // The game stopped for a key: the next frame begins a new run.
  void Stopped() { lastFrame_ = -1; }
  void PictureShown(std::chrono::steady_clock::duration took);

  // renderer: the name of what drew the pictures.
  void Print(const char* renderer) const;

 private:
  bool on_;
  std::int64_t lastFrame_ = -1;
  std::int64_t frames_ = 0, retraces_ = 0, pictures_ = 0;
  std::chrono::steady_clock::duration showing_{}, longest_{};
};

}  // namespace hop
