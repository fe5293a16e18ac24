#pragma once
// The PC speaker: a square wave made in SDL's audio callback. A tone shorter
// than one audio buffer (the 10 ms beep) still sounds for its whole length.
// Without an audio device it stays silent.
#include <SDL.h>

#include <chrono>
#include <cstdint>

namespace hop {

class Speaker {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // A square wave of hz, or silence for 0.
  void Tone(int hz);

 private:
  using Clock = std::chrono::steady_clock;
  static void Callback(void* self, Uint8* stream, int len);
  void Fill(Sint16* out, int samples);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 44100;
  // Shared with the callback, under the device's lock.
  int hz_ = 0;
  std::int64_t played_ = 0;
  std::int64_t owed_ = 0;
  int owedHz_ = 0;
  Clock::time_point started_;
  std::int64_t phase_ = 0;
};

}  // namespace hop
