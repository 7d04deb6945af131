// SPDX-License-Identifier: GPL-2.0-or-later
#include "canvas.h"

Canvas::Canvas() { pixels_.fill(0); }

bool Canvas::Inside(int x, int y) const { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

void Canvas::Set(int x, int y, int colour) {
  if (Inside(x, y)) pixels_[y * kWidth + x] = static_cast<uint8_t>(colour);
}

int Canvas::Get(int x, int y) const { return Inside(x, y) ? pixels_[y * kWidth + x] : 0; }

void Canvas::FillRect(int left, int top, int right, int bottom, int colour) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Set(x, y, colour);
}

std::vector<uint8_t> EncodeRuns(const Canvas& canvas) {
  std::vector<uint8_t> out;
  // No pixel has colour -1, so the first one opens a run; count is still 0, so that flush writes
  // nothing.
  int colour = -1;
  int count = 0;
  auto flush = [&] {
    if (count > 0) {
      out.push_back(static_cast<uint8_t>(colour));
      out.push_back(static_cast<uint8_t>(count));
    }
  };
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) {
      const int c = canvas.Get(x, y);
      // A count must fit in a byte: 600 equal pixels become runs of 255, 255 and 90.
      if (c != colour || count == 255) {
        flush();
        colour = c;
        count = 0;
      }
      ++count;
    }
  }
  // The last run is still open when the loops end.
  flush();
  return out;
}

int Dice::Roll(int n) {
  state_ = state_ * 1664525u + 1013904223u;
  // Takes the high half of the state, as the low bits of such a generator repeat quickly. n must
  // be above 0.
  return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(n));
}

int Bayer(int x, int y) {
  // Each value occurs once, so Bayer(x, y) < d picks d pixels of every 16.
  static const int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return kMatrix[y & 3][x & 3];
}
