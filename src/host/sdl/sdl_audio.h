// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker on the host's sound device.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "kit/clock.h"
#include "kit/speaker.h"

namespace kit {
class Host;
}

namespace host {

// The device's thread wakes every few milliseconds to be handed a block,
// also of silence. Once the speaker has been silent for kRestAfterSilenceNs
// the device rests: the program's thread holds the device's lock, and SDL's
// thread waits for it at its next callback instead of waking. The speaker
// tells the device at once when a sound begins, and the thread goes on; its
// stream starts afresh, the device's clock as the calls before showed it
// being stale (a device without a queue ran dry at once, a sound server's
// within its 16 ms queue). The first rest ends by itself after
// kRestAfterSilenceNs, in silence, and the device plays silence for a
// little over a third of a second, so that the stream has seen how deep a
// queue the device keeps after running dry before a sound wakes it.
//
// A tenth of a second is long past the last sound's samples being handed
// over (the stream's margin, a block and a late callback, under 10 ms), and
// leaves the thread running through the short pauses within and between
// sounds.
constexpr int64_t kRestAfterSilenceNs = 100'000'000;
// Whether the device may rest at emulated time now_ns, the speaker being
// silent from silent_from_ns (kit::speaker_silent_from_ns()).
bool device_may_rest(int64_t now_ns, int64_t silent_from_ns);
// Whether a device of SDL's driver of this name (SDL_GetCurrentAudioDriver)
// plays on after a rest: a sound server's stream plays out what it has and
// takes the next block whenever it comes, and the dummy and disk devices
// only count time. Through ALSA the device runs dry, and its pulse plugin
// then waits for ever at SDL's next write; the other drivers are untried.
bool driver_plays_on_after_rest(const char* driver);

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

  // Starts the device, which from then on, where its driver plays on after
  // a rest, rests while the speaker is silent and wakes as a sound begins.
  void play();
  // While the game stands still the device plays nothing and the speaker's
  // stream does not move on, so that the sound resumes where it stopped.
  void hold(bool held);
  // The device is playing: started and not held.
  bool playing() const;

 private:
  SdlAudio(kit::Host* clock, int volume_percent) : clock_(clock), stream_(volume_percent) {}
  static void callback(void* self, Uint8* out, int bytes);
  void rest_if_silent(int64_t now_ns);
  void wake();

  kit::Host* clock_;
  kit::SpeakerStream stream_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  bool rests_ = false;
  // Touched by the device's thread only, at its first callback.
  bool realtime_asked_ = false;
  // The program's thread holds the device's lock, since rested_from_ns_;
  // whether it was ever woken, and until when it may not rest. Touched on
  // that thread only.
  bool resting_ = false;
  int64_t rested_from_ns_ = 0;
  bool woken_ = false;
  int64_t awake_until_ns_ = 0;
  kit::RefreshHandle watching_;
  // Set on waking from a rest; taken by the device's thread.
  std::atomic<bool> restart_{false};
};

}  // namespace host
