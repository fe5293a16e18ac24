/*
 * Counts the graphics frames shown, the retraces that passed between consecutive ones and the time
 * each picture took, and prints them all as one stderr line. Nothing prints unless the environment
 * variable was set when the object was made. FrameShown measures each frame against the one before
 * it, so the first frame after construction or after Stopped only marks where a run begins.
 */
#include "host/sdl/pace_report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace hop {

namespace {
// Turns frames per retrace into frames per second: for example, 60 frames over 70 retraces prints
// 60.0 a second and 10 missed.
constexpr std::int64_t kRetracesPerSecond = 70;
}

PaceReport::PaceReport() : on_(std::getenv("HOPLAUS_PACE_REPORT") != nullptr) {}

void PaceReport::FrameShown(std::int64_t r) {
  if (lastFrame_ >= 0) {
    ++frames_;
    retraces_ += r - lastFrame_;
  }
  lastFrame_ = r;
}

void PaceReport::PictureShown(std::chrono::steady_clock::duration took) {
  ++pictures_;
  showing_ += took;
  longest_ = std::max(longest_, took);
}

void PaceReport::Print(const char* renderer) const {
  if (!on_) return;
  using Ms = std::chrono::duration<double, std::milli>;
  std::fprintf(stderr,
               "hoplaus: %lld frames in %lld retraces (%.1f a second), %lld retraces missed; "
               "%lld pictures shown (%s), %.1f ms each on average, %.1f ms at most\n",
               static_cast<long long>(frames_), static_cast<long long>(retraces_),
               retraces_ > 0 ? static_cast<double>(frames_) * kRetracesPerSecond / retraces_ : 0.0,
               static_cast<long long>(retraces_ - frames_), static_cast<long long>(pictures_), renderer,
               pictures_ > 0 ? Ms(showing_).count() / pictures_ : 0.0, Ms(longest_).count());
}

}  // namespace hop
