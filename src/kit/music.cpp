// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/music.h"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

// A whole note is four beats: 4 × 60 s at 72.8 sound clock units a second.
constexpr int kWholeNoteUnitsAtOneBeatPerMinute = 17472;
// Every setting has a small range, so a longer run of digits only has to
// stay out of it; saturating keeps the arithmetic defined.
constexpr int kNumberLimit = 100000;

// Semitones of 'A' to 'G' above 'C'.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

struct Settings {
  int length = 4;
  int octave = 4;
  int articulation = 1;
  int tempo = 120;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int read_number(const char*& p) {
  int value = 0;
  while (is_digit(*p)) {
    value = std::min(value * 10 + (*p - '0'), kNumberLimit);
    ++p;
  }
  return value;
}

int total_units(const Settings& s) { return kWholeNoteUnitsAtOneBeatPerMinute / (s.length * s.tempo); }

void play_note(std::vector<MusicStep>& steps, const Settings& s, int frequency, int dots) {
  const int total = total_units(s);
  const int silent = total >> (4 - s.articulation);
  int sounding = total - silent;
  int extension = sounding;
  for (int i = 0; i < dots; ++i) {
    extension /= 2;
    sounding += extension;
  }
  steps.push_back({frequency, sounding});
  if (silent > 0) steps.push_back({0, silent});
}

void set_octave(Settings& s, const char*& p) {
  int octave;
  if (*p == '+' || *p == '-') {
    octave = s.octave + (*p == '+' ? 1 : -1);
    ++p;
  } else {
    octave = read_number(p);
  }
  if (octave >= 0 && octave <= 6) s.octave = octave;
}

void set_if_within(int& setting, const char*& p, int low, int high) {
  const int value = read_number(p);
  if (value >= low && value <= high) setting = value;
}

}  // namespace

int note_frequency(int octave, int semitone) {
  // Two entries of the speaker's pitch table stray from equal temperament,
  // and tunes written for it sound with them.
  if (octave == 1 && semitone == 6) return 93;
  if (octave == 5 && semitone == 4) return 1329;
  return static_cast<int>(std::lround(440.0 * std::pow(2.0, octave - 3 + (semitone - 9) / 12.0)));
}

std::vector<MusicStep> parse_music(const char* text) {
  std::vector<MusicStep> steps;
  if (text == nullptr) return steps;
  Settings s;
  const char* p = text;
  while (*p != '\0' && *p != '$') {
    const char c = *p++;
    if (c >= 'A' && c <= 'G') {
      const bool sharp = *p == '#';
      if (sharp) ++p;
      int dots = 0;
      for (; *p == '.'; ++p) ++dots;
      // B# and E# do not exist; their dots go with them.
      if (sharp && (c == 'B' || c == 'E')) continue;
      play_note(steps, s, note_frequency(s.octave, kSemitone[c - 'A'] + (sharp ? 1 : 0)), dots);
      continue;
    }
    switch (c) {
      case 'L': set_if_within(s.length, p, 1, 64); break;
      case 'O': set_octave(s, p); break;
      case 'P': steps.push_back({0, total_units(s)}); break;
      case 'S': set_if_within(s.articulation, p, 0, 2); break;
      case 'T': set_if_within(s.tempo, p, 32, 255); break;
      default: break;
    }
  }
  return steps;
}

}  // namespace kit
