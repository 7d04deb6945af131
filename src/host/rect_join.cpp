// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/rect_join.h"

#include <algorithm>
#include <cstdint>

namespace host {

namespace {

// Merges rectangles in place, pair by pair, repeating whole passes until one joins nothing, since
// a grown box may suit a pair turned down before.
int64_t area(const Rect& r) { return int64_t(r.w) * r.h; }

Rect around(const Rect& a, const Rect& b) {
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

}  // namespace

void join_close(std::vector<Rect>* rects) {
  std::vector<Rect>& list = *rects;
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < list.size(); ++i) {
      for (size_t j = i + 1; j < list.size();) {
        const Rect box = around(list[i], list[j]);
        // Two 10 x 10 squares 5 apart: 250 against 100 + 100 + 256, so they join.
        if (area(box) > area(list[i]) + area(list[j]) + kRectCostPixels) {
          ++j;
          continue;
        }
        list[i] = box;
        list.erase(list.begin() + std::ptrdiff_t(j));
        joined = true;
        // Rectangle i has grown, so all later ones are tried again.
        j = i + 1;
      }
    }
  }
}

}  // namespace host
