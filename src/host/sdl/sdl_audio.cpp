#include "host/sdl/sdl_audio.h"

#include <SDL.h>
#include <stdlib.h>

#include "kit/host.h"

namespace host {

namespace {

// About 2.7 ms a callback: a sound leaves the program about this and the
// stream's margin after it began, or as soon as the sound server next asks
// for more.
constexpr int kFramesPerCallback = 128;
// SDL asks a PulseAudio server to queue no more than one callback's worth,
// which runs dry whenever the callback comes a few milliseconds late. The
// client library takes a deeper queue from its environment (a player's own
// setting stays); this much has carried the sound through a full CPU load
// and a window being resized and toggled to fullscreen, where 15 ms did
// not always.
constexpr char kPulseQueueMs[] = "20";

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(kit::Host* clock) {
  std::unique_ptr<SdlAudio> audio(new SdlAudio(clock));
  setenv("PULSE_LATENCY_MSEC", kPulseQueueMs, 0);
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
  audio->stream_.render(reinterpret_cast<int16_t*>(out), bytes / int(sizeof(int16_t)), audio->clock_->real_ns());
}

}  // namespace host
