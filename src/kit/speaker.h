// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker: sound effects that play in the background on the sped-up
// timer, and tunes in a music notation that play to their end.
#pragma once

#include <cstdint>
#include <string>

#include "kit/stream_clock.h"

// Plays (frequency in Hz, duration in sound clock units) pairs, ended by a
// frequency below 18, `repetitions` times (negative: without end). Does
// nothing when repetitions is 0 or an effect is already sounding.
void fg_sounds(const int16_t* pairs, int repetitions);
int fg_playing();
void fg_hush();
// Plays a tune and returns at its "$"; does nothing while an effect sounds.
void fg_music(const char* text);

namespace kit {

// Records everything the speaker plays from now on, on the emulated timeline,
// and writes it as a 16-bit mono 48 kHz WAV file at finish_wav() (and at
// exit). False when the file cannot be created.
bool start_wav(const char* path);
// Ends the recording at the current emulated time; nothing without one.
// False, with the reason in `error`, when the file could not be written
// whole. A recording still open at exit, or at kit::reset(), ends at the
// last moment the speaker was used, since the clock's host may be gone by
// then.
bool finish_wav(std::string* error = nullptr);

// The emulated time from which the speaker is silent, as far as what it was
// told so far: when its last sound ends (0 when it never sounded or ended
// long ago), and INT64_MAX while a sound plays without end.
int64_t speaker_silent_from_ns();

// The speaker's sound for a realtime audio device: 16-bit mono samples at
// 48 kHz, pulled by the device's callback on its own thread.
//
// Each block ends a margin before the emulated time at which the device
// asked for it, so that what the program has just started is already known
// when it is rendered, and a sound leaves the program at most the margin and
// one block after it began. The stream keeps its samples continuous from
// call to call and follows the device's own clock (see StreamClock): it
// moves on the timeline only while the speaker is silent, or slowly while
// it sounds. It is silent wherever the speaker is. Rendering never allocates
// and holds the speaker's lock only for a few microseconds at a time.
//
// Use one stream per device, from one thread. Stop calling render before
// the program's static objects are destroyed (close the device before
// leaving main).
class SpeakerStream {
 public:
  static constexpr int kSampleRate = 48000;
  // Room for the program's thread to note what it starts at a moment, and
  // for a callback to come early.
  static constexpr int64_t kMarginNs = 2'000'000;

  // A gain on the finished, band-limited samples, in percent of the full
  // level (0 to 100), so that a quieter speaker keeps its character.
  explicit SpeakerStream(int volume_percent = 100, int64_t margin_ns = kMarginNs);

  // Fills out[0..frames). now_ns is the emulated time of this call; a
  // realtime host, whose emulated time keeps pace with its real clock,
  // passes kit::emulated_ns_at_real of its real clock (Host::real_ns, read
  // on the audio thread).
  void render(int16_t* out, int frames, int64_t now_ns);
  // The device stopped asking for samples for a while, in a silence, and
  // asks again: the next block ends the margin, and the depth the device's
  // queue had, before its call, wherever the stream stood (see
  // StreamClock::restart). Call it on the thread that renders.
  void restart() { clock_.restart(); }
  // Where the stream stands: the emulated time of its next sample.
  int64_t next_ns() const { return clock_.next_ns(); }

 private:
  int volume_percent_;
  StreamClock clock_;
};

}  // namespace kit
