// The PC speaker: sound effects that play in the background on the sped-up
// timer, and tunes in a music notation that play to their end.
#pragma once

#include <cstdint>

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
// Ends the recording at the current emulated time; nothing without one. A
// recording still open at exit, or at kit::reset(), ends at the last moment
// the speaker was used, since the clock's host may be gone by then.
void finish_wav();

}  // namespace kit
