// The speaker on the host's sound device.
#pragma once

#include <SDL_audio.h>

#include <memory>

#include "kit/speaker.h"

namespace kit {
class Host;
}

namespace host {

class SdlAudio {
 public:
  // Opens the default device for 48 kHz mono 16-bit sound, paused, at
  // `volume_percent` of the speaker's full level; null where there is no
  // sound device, said in one line on standard error (the game then runs on
  // in silence). `clock` gives the emulated time of each callback and must
  // outlive the device.
  static std::unique_ptr<SdlAudio> open(kit::Host* clock, int volume_percent = 100);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play();
  // While the game stands still the device plays nothing and the speaker's
  // stream does not move on, so that the sound resumes where it stopped.
  void hold(bool held);
  // The device is playing: started and not held.
  bool playing() const;

 private:
  SdlAudio(kit::Host* clock, int volume_percent) : clock_(clock), stream_(volume_percent) {}
  static void callback(void* self, Uint8* out, int bytes);

  kit::Host* clock_;
  kit::SpeakerStream stream_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  // Touched by the device's thread only, at its first callback.
  bool realtime_asked_ = false;
};

}  // namespace host
