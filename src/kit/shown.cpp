// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/shown.h"

#include <algorithm>

#include "kit/host.h"
#include "kit/palette.h"
#include "kit/screen.h"

namespace kit {
namespace {

// Past this many rectangles a refresh, one around them all costs less to
// draw than keeping track of them.
constexpr size_t kMostRects = 64;

// Starts as whole, so the first take reports the entire picture. While whole is set the list stays
// empty.
VisualChanges pending{true, {}};
// Once the list has overflowed, every later change joins its one rectangle.
bool gathered = false;

// The colours as last worked out, and what they were worked out for.
struct Colours {
  // False until the first lookup, which must fill the table even if the state happens to match the
  // zeros below.
  bool known = false;
  int mode = 0, cga_palette = 0, cga_background = 0;
  std::array<Rgb, 256> table{};
};

Colours colours;

Rgb colour_in_mode(const screen::State& s, int value) {
  switch (s.mode) {
    case 19:
    case 20:
      return palette::vga_default(value);
    case 13:
      return palette::standard(value);
    case 4:
      return palette::cga(s.cga_palette, s.cga_background, value);
    default:
      return Rgb{0, 0, 0};
  }
}

// The smallest rectangle holding both, with whatever lies between them: {0, 0, 10, 10} and {20, 5,
// 4, 4} give {0, 0, 24, 10}.
PageRect around(const PageRect& a, const PageRect& b) {
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

}  // namespace

void take_visual_changes(VisualChanges* out) {
  out->whole = pending.whole;
  // The swap leaves the caller's old rectangles in pending, so they must be cleared before new
  // changes are noted.
  out->rects.swap(pending.rects);
  pending.whole = false;
  pending.rects.clear();
  gathered = false;
}

int visual_page() { return screen::state().visual; }

int hidden_page() { return screen::state().hidden; }

uint64_t page_writes(int page) {
  return page >= 0 && page < kPageCount ? screen::state().writes[size_t(page)] : 0;
}

const std::array<Rgb, 256>& screen_colours() {
  const screen::State& s = screen::state();
  // These fields are all that colour_in_mode reads from the state; another one used there has to
  // join this test, or the table goes stale.
  if (!colours.known || colours.mode != s.mode || colours.cga_palette != s.cga_palette ||
      colours.cga_background != s.cga_background) {
    colours.known = true;
    colours.mode = s.mode;
    colours.cga_palette = s.cga_palette;
    colours.cga_background = s.cga_background;
    for (int v = 0; v < 256; ++v) colours.table[v] = colour_in_mode(s, v);
  }
  return colours.table;
}

// The buffer is laid out as a whole page whatever the rectangle: pixels land at their page
// position and the rest of it is left untouched.
void page_rgb(int page, const PageRect& r, Rgb* out) {
  const uint8_t* pixels = screen::pixels(page);
  if (out == nullptr || pixels == nullptr) return;
  const int left = std::max(r.x, 0), top = std::max(r.y, 0);
  const int right = std::min(r.x + r.w, kPageWidth), bottom = std::min(r.y + r.h, kPageHeight);
  const std::array<Rgb, 256>& table = screen_colours();
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) out[y * kPageWidth + x] = table[pixels[y * kPageWidth + x]];
  }
}

void page_rgb(int page, Rgb* out) {
  if (out == nullptr) return;
  // The rectangle form would return without writing anything, so black is filled in here.
  if (screen::pixels(page) == nullptr) {
    std::fill(out, out + screen::kPagePixels, Rgb{0, 0, 0});
    return;
  }
  page_rgb(page, PageRect{0, 0, kPageWidth, kPageHeight}, out);
}

namespace shown {

void changed(int64_t minx, int64_t maxx, int64_t miny, int64_t maxy) {
  minx = std::max<int64_t>(minx, 0);
  miny = std::max<int64_t>(miny, 0);
  maxx = std::min<int64_t>(maxx, kPageWidth - 1);
  maxy = std::min<int64_t>(maxy, kPageHeight - 1);
  if (minx > maxx || miny > maxy || pending.whole) return;
  const PageRect r{int(minx), int(miny), int(maxx - minx + 1), int(maxy - miny + 1)};
  if (gathered) {
    pending.rects.front() = around(pending.rects.front(), r);
  } else if (pending.rects.size() < kMostRects) {
    pending.rects.push_back(r);
  } else {
    PageRect all = r;
    for (const PageRect& p : pending.rects) all = around(all, p);
    pending.rects.assign(1, all);
    // The list is now one entry long, so without this flag the next change would be appended as a
    // second entry instead of widening the first.
    gathered = true;
  }
}

void changed_whole() {
  pending.whole = true;
  pending.rects.clear();
  gathered = false;
}

}  // namespace shown
}  // namespace kit
