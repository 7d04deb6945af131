// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/geometry.h"

#include <algorithm>

#include "kit/video.h"

namespace host {

namespace {

constexpr int kW = kit::kPageWidth;
constexpr int kH = kit::kPageHeight;

// round(1.2 k) in integers.
int tall_factor(int k) { return (12 * k + 5) / 10; }

Rect centred(int width, int height, int w, int h) { return {(width - w) / 2, (height - h) / 2, w, h}; }

// Cross-multiplying compares the shape with 4:3 without rounding. At 640 x 400, 1920 > 1600, so
// the height decides: 533 x 400 at x = 53.
Rect four_by_three(int width, int height) {
  if (width * 3 <= height * 4) return centred(width, height, width, width * 3 / 4);
  return centred(width, height, height * 4 / 3, height);
}

}  // namespace

PictureGeometry picture_geometry(Scale scale, int width, int height) {
  switch (scale) {
    case Scale::sharp: {
      Rect dest = four_by_three(width, height);
      // Whole division gives 0 when the picture is smaller than the page; the floor of 1 keeps the
      // factors usable.
      return {dest, std::max(1, dest.w / kW), std::max(1, dest.h / kH)};
    }
    case Scale::nearest:
      return {four_by_three(width, height), 1, 1};
    case Scale::integer: {
      // Starting at 1 keeps the picture whole even in a smaller window, where centring gives
      // negative offsets. 1280 x 960 stops at k = 3, as k = 4 needs 1000 rows.
      int k = 1;
      while (kW * (k + 1) <= width && kH * tall_factor(k + 1) <= height) ++k;
      return {centred(width, height, kW * k, kH * tall_factor(k)), 1, 1};
    }
  }
  return {four_by_three(width, height), 1, 1};
}

}  // namespace host
