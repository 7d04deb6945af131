// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/palette.h"

#include <array>

namespace kit::palette {
namespace {

// The adapter's DAC holds 6 bits per primary; the screen shows them stretched to 8.
Rgb from_dac(int r, int g, int b) {
  auto stretch = [](int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
  return Rgb{stretch(r), stretch(g), stretch(b)};
}

// One of the three primaries around the hue wheel of 24 steps: rising
// through the first four steps, full for eight, falling for four, low for
// eight. Gives the level 0-4 of the group's five levels.
int wheel_level(int step) {
  step = ((step % 24) + 24) % 24;
  if (step < 4) return step;
  if (step < 12) return 4;
  if (step < 16) return 16 - step;
  return 0;
}

// The hue wheels of the default palette: high, medium and low intensity,
// each at high, medium and low saturation, as DAC levels from the wheel's
// low point to its full point.
constexpr std::array<std::array<int, 5>, 9> kWheelLevels{{
    {{0, 16, 31, 47, 63}},
    {{31, 39, 47, 55, 63}},
    {{45, 49, 54, 58, 63}},
    {{0, 7, 14, 21, 28}},
    {{14, 17, 21, 24, 28}},
    {{20, 22, 24, 26, 28}},
    {{0, 4, 8, 12, 16}},
    {{8, 10, 12, 14, 16}},
    {{11, 12, 13, 15, 16}},
}};

constexpr std::array<int, 16> kGreyLevels{{0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63}};

constexpr int kFirstGrey = 16;
constexpr int kFirstWheel = 32;
constexpr int kWheelSteps = 24;

constexpr std::array<std::array<int, 3>, 4> kCgaPalettes{{
    {{2, 4, 6}},
    {{3, 5, 7}},
    {{11, 12, 15}},
    {{10, 12, 14}},
}};

}  // namespace

// Each of red, green and blue is two thirds bright when its bit is set, and
// the intensity bit adds a third to all three; brown (6) is dark yellow with
// its green halved.
Rgb standard(int index) {
  index &= 15;
  const int bright = (index & 8) ? 21 : 0;
  const int r = ((index & 4) ? 42 : 0) + bright;
  const int g = index == 6 ? 21 : ((index & 2) ? 42 : 0) + bright;
  const int b = ((index & 1) ? 42 : 0) + bright;
  return from_dac(r, g, b);
}

// Wheel step 0 is blue, 4 magenta, 8 red, 12 yellow, 16 green, 20 cyan:
// red leads, blue is eight steps ahead of it and green eight behind.
Rgb vga_default(int index) {
  index &= 255;
  if (index < kFirstGrey) return standard(index);
  if (index < kFirstWheel) {
    const int v = kGreyLevels[index - kFirstGrey];
    return from_dac(v, v, v);
  }
  const int wheel = (index - kFirstWheel) / kWheelSteps;
  if (wheel >= static_cast<int>(kWheelLevels.size())) return Rgb{0, 0, 0};
  const int step = (index - kFirstWheel) % kWheelSteps;
  const auto& levels = kWheelLevels[wheel];
  return from_dac(levels[wheel_level(step)], levels[wheel_level(step - 8)], levels[wheel_level(step + 8)]);
}

Rgb cga(int palette, int background, int value) {
  value &= 3;
  if (value == 0) return standard(background);
  return standard(kCgaPalettes[palette & 3][value - 1]);
}

}  // namespace kit::palette
