#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include "kit/clock.h"
#include "kit/host.h"

namespace host {

namespace {

// About 21 ms a callback: short beside the speaker stream's own delay, long
// enough that a busy desktop does not starve the device.
constexpr int kFramesPerCallback = 1024;

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(kit::Host* clock) {
  std::unique_ptr<SdlAudio> audio(new SdlAudio(clock));
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  audio->subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kit::SpeakerStream::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kFramesPerCallback;
  want.callback = &SdlAudio::callback;
  want.userdata = audio.get();
  // No changes allowed: SDL converts to whatever the device plays.
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (audio->device_ == 0) return nullptr;
  return audio;
}

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play() { SDL_PauseAudioDevice(device_, 0); }

void SdlAudio::callback(void* self, Uint8* out, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->stream_.render(reinterpret_cast<int16_t*>(out), bytes / int(sizeof(int16_t)),
                       kit::emulated_ns_at_real(audio->clock_->real_ns()));
}

}  // namespace host
