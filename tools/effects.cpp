// SPDX-License-Identifier: GPL-2.0-or-later
#include "effects.h"

namespace {

// A bounce should never drown out a brick or the bell, so it weighs least.
constexpr int16_t kPaddleWeight = 1;
constexpr int16_t kBrickWeight = 2;
constexpr int16_t kBellWeight = 3;

// A short rising blip: about 55 ms.
Effect PaddleBlip() { return {kPaddleWeight, {{740, 1}, {990, 2}, {1320, 1}}}; }

// A sharp crack that falls away, with the pitch jumping about like rubble: about 125 ms.
Effect BrickBreak() {
  return {kBrickWeight, {{2400, 1}, {1100, 1}, {1900, 1}, {800, 1}, {1500, 1}, {600, 1}, {1100, 1}, {420, 2}}};
}

// A longer, lower rattle of small pieces, slowing as it settles: about 220 ms.
Effect Crumble() {
  return {kBrickWeight,
          {{900, 1}, {320, 1}, {780, 1}, {280, 1}, {690, 1}, {250, 1}, {600, 1}, {220, 1}, {520, 1}, {200, 2},
           {440, 1}, {180, 2}, {380, 1}, {160, 2}}};
}

// One stroke of a bell: a bright strike, then the note wavering between two
// close pitches as a struck bell beats. The game rings it five times: about 190 ms a stroke.
Effect Bell() { return {kBellWeight, {{3136, 1}, {2093, 3}, {2105, 2}, {2093, 2}, {2081, 2}, {2093, 2}, {1568, 2}}}; }

void Put16(std::vector<uint8_t>& out, int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  out.push_back(static_cast<uint8_t>(bits & 0xFF));
  out.push_back(static_cast<uint8_t>(bits >> 8));
}

}  // namespace

std::vector<Effect> GameEffects() { return {PaddleBlip(), BrickBreak(), Crumble(), Bell()}; }

std::vector<uint8_t> EncodeEffects(const std::vector<Effect>& effects) {
  std::vector<uint8_t> out;
  for (const Effect& effect : effects) {
    Put16(out, static_cast<int16_t>(effect.tones.size()));
    Put16(out, effect.weight);
    for (const Tone& tone : effect.tones) {
      Put16(out, tone.frequency);
      Put16(out, tone.duration);
    }
  }
  return out;
}
