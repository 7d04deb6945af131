// SPDX-License-Identifier: GPL-2.0-or-later
// A 320 x 200 picture of colour values 0-15 held in memory, with the few
// drawing primitives the data tool needs and the pixel-run encoding the game
// reads its pictures in.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr int kWidth = 320;
constexpr int kHeight = 200;

class Canvas {
 public:
  Canvas();

  // Points outside the picture are ignored, so shapes may run off its edges.
  void Set(int x, int y, int colour);
  int Get(int x, int y) const;
  bool Inside(int x, int y) const;

  // Inclusive on all sides, x to the right and y downward.
  void FillRect(int left, int top, int right, int bottom, int colour);

 private:
  std::array<uint8_t, kWidth * kHeight> pixels_;
};

// Runs of (colour, count), bottom row first and left to right inside a row; a
// run carries on into the row above and holds at most 255 pixels.
std::vector<uint8_t> EncodeRuns(const Canvas& canvas);

// A small deterministic generator so that every build draws the same pictures.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed) {}
  // 0 to n - 1.
  int Roll(int n);

 private:
  uint32_t state_;
};

// Ordered 4 x 4 threshold, 0-15, for mixing two colours in a given proportion.
int Bayer(int x, int y);
