#include "host/sdl/speaker.h"

#include <algorithm>

namespace hop {

Speaker::Speaker() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no audio: silence
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &Speaker::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

Speaker::~Speaker() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::Tone(int hz) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  if (hz > 0) {
    hz_ = hz;
    played_ = 0;
    owed_ = 0;
    started_ = Clock::now();
  } else if (hz_ > 0) {
    // The tone has sounded `played_` samples so far; what it lasted in real
    // time and has not yet sounded is still owed.
    const auto lasted = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_).count();
    owed_ = std::max<std::int64_t>(0, lasted * rate_ / 1000000 - played_);
    owedHz_ = hz_;
    hz_ = 0;
  }
  SDL_UnlockAudioDevice(device_);
}

void Speaker::Callback(void* self, Uint8* stream, int len) {
  static_cast<Speaker*>(self)->Fill(reinterpret_cast<Sint16*>(stream), len / 2);
}

void Speaker::Fill(Sint16* out, int samples) {
  constexpr Sint16 kLevel = 2500;
  for (int i = 0; i < samples; ++i) {
    int hz = 0;
    if (hz_ > 0) {
      hz = hz_;
      ++played_;
    } else if (owed_ > 0) {
      hz = owedHz_;
      --owed_;
    }
    if (hz == 0) {
      phase_ = 0;
      out[i] = 0;
      continue;
    }
    // The phase counts in units of 1/rate_ of a cycle.
    phase_ = (phase_ + static_cast<std::int64_t>(hz)) % rate_;
    out[i] = phase_ * 2 < rate_ ? kLevel : static_cast<Sint16>(-kLevel);
  }
}

}  // namespace hop
