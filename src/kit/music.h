// SPDX-License-Identifier: GPL-2.0-or-later
// The music notation of fg_music, turned into what the speaker plays.
//
// A tune is read left to right: notes A-G (with '#'), dots, L n (length),
// O n / O+ / O- (octave), P (rest), S n (articulation), T n (tempo) and the
// end mark '$'; anything else is skipped.
#pragma once

#include <vector>

namespace kit {

// A frequency in Hz (0: silence) held for a number of sound clock units.
struct MusicStep {
  int frequency;
  int units;
  bool operator==(const MusicStep& other) const {
    return frequency == other.frequency && units == other.units;
  }
};

// The steps of a tune up to its '$' (or the end of the text); every note
// gives its sounding step and, unless it is 0 units long, its silent step.
std::vector<MusicStep> parse_music(const char* text);

// The frequency of a note: semitone 0 ('C') to 11 ('B') of octave 0 to 6.
int note_frequency(int octave, int semitone);

}  // namespace kit
