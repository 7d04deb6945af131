// SPDX-License-Identifier: GPL-2.0-or-later
// The four sound effects, loaded from "brick4.dat", the priority rule by
// which one effect may cut off another, and the four tunes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/objects.h"

// 1 while sound is on; nothing new is played while it is 0.
extern int16_t Sound;

class soundz : public Loadable {
 public:
  // A record's pairs take count * 4 + 2 bytes, which must fit 16 bits.
  static constexpr int16_t kMaxPairs = 16383;

  // May cut off a sounding effect of equal or lower weight.
  int16_t weight = 0;
  int16_t count = 0;
  // count (frequency, duration) pairs and a terminating 0; null when the
  // effect has no pairs. Owned.
  int16_t* pairs = nullptr;

  // The weight of the effect started last, which may still be sounding.
  static int16_t Weight;

  soundz() = default;
  soundz(const soundz&) = delete;
  soundz& operator=(const soundz&) = delete;
  ~soundz() override;

  // Reads one record; answers 1. A record that cannot be read whole leaves
  // the effect without pairs and answers 0.
  int Load(FILE* f) override;
  // Writes the record without the terminator; answers 1, or 0 when the file
  // refuses it.
  int Save(FILE* f) override;
  // Starts the effect unless sound is off or a heavier effect is sounding.
  void Play(int repetitions);

 private:
  void Forget();
};

// In file order.
extern soundz sPaddle;
extern soundz sBrick;
extern soundz sDissolve;
extern soundz sBell;

extern const char* const sNewGame;
extern const char* const sDead;
extern const char* const sLevel;
extern const char* const sWon;
