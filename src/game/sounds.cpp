// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/sounds.h"

#include <memory>

#include "kit/speaker.h"

// Holds the sound switch, the tunes and the four effects, which Load and Save carry as 16-bit
// values through a file. Play weighs an effect against the static Weight, shared by all effects,
// before handing its pairs to the speaker.
int16_t Sound = 1;
int16_t soundz::Weight = 0;

soundz sPaddle;
soundz sBrick;
soundz sDissolve;
soundz sBell;

const char* const sNewGame = "T115 L8 B B O5 E. L16 O4 B O5 E O4 B O5 F# L4 G# $";
const char* const sDead = "T160 A. L8 B O5 C P O4 A P L2 O5 D# $";
const char* const sLevel = "T180 L8 O5 DEDBA O4 GDE L16 G P G P $";
const char* const sWon = "T195 L4 O5 A. O4 G# F#. E O4 B A $";

namespace {

// Byte by byte, low byte first, whatever the machine's own byte order.
bool read16(FILE* f, int16_t& v) {
  int lo = std::getc(f);
  if (lo == EOF) return false;
  int hi = std::getc(f);
  if (hi == EOF) return false;
  // Bytes 0xFE, 0xFF combine to 0xFFFE, which becomes -2 as a signed value.
  v = static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
  return true;
}

bool write16(FILE* f, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  return std::putc(u & 0xFF, f) != EOF && std::putc(u >> 8, f) != EOF;
}

}  // namespace

soundz::~soundz() { delete[] pairs; }

void soundz::Forget() {
  delete[] pairs;
  pairs = nullptr;
  count = 0;
  weight = 0;
}

int soundz::Load(FILE* f) {
  // Clearing first means that each failed read below leaves a null pairs, which Play ignores.
  Forget();
  int16_t n = 0;
  int16_t w = 0;
  if (!read16(f, n) || n < 0 || n > kMaxPairs || !read16(f, w)) return 0;
  // The extra slot takes the closing 0, and the unique_ptr frees the buffer when a read fails
  // midway.
  std::unique_ptr<int16_t[]> values(new int16_t[n * 2 + 1]);
  for (int k = 0; k < n * 2; ++k) {
    if (!read16(f, values[k])) return 0;
  }
  values[n * 2] = 0;
  pairs = values.release();
  count = n;
  weight = w;
  return 1;
}

int soundz::Save(FILE* f) {
  if (!write16(f, count) || !write16(f, weight)) return 0;
  for (int k = 0; k < count * 2; ++k) {
    if (!write16(f, pairs[k])) return 0;
  }
  return 1;
}

// A silent speaker means the last effect has ended, so its weight no longer
// holds anything off.
void soundz::Play(int repetitions) {
  if (pairs == nullptr || count == 0) return;
  if (Sound == 0) return;
  int playing = fg_playing();
  if (playing == 0) Weight = 0;
  // Equal weights pass, so an effect can restart itself: at Weight 5, a 5 cuts in and a 4 is
  // dropped.
  if (weight >= Weight) {
    if (playing) fg_hush();
    Weight = weight;
    fg_sounds(pairs, repetitions);
  }
}
