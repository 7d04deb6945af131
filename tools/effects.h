// SPDX-License-Identifier: GPL-2.0-or-later
// The game's four speaker effects and the file they are stored in.
#pragma once

#include <cstdint>
#include <vector>

struct Tone {
  int16_t frequency;  // hertz
  int16_t duration;   // sound clock units of about 13.73 ms
};

struct Effect {
  int16_t weight;  // an effect may cut off a sounding one of equal or lower weight
  std::vector<Tone> tones;
};

// In file order: paddle bounce, brick broken, brick crumbling, extra-life bell.
std::vector<Effect> GameEffects();

// Each effect as its count, its weight and its tones, 16-bit little-endian.
std::vector<uint8_t> EncodeEffects(const std::vector<Effect>& effects);
