// What the screen shows: where the visual picture changed since the host last
// looked, and the screen colours of the current mode and palette.
//
// Every write that can reach the visual page notes its rectangle here
// (copies, transfers, drawing on it, dissolves), and a flip of the page
// shown, a palette or a mode change marks the whole picture. A host that
// takes the changes at each refresh converts and draws just those parts:
//
//   kit::VisualChanges changes;
//   kit::take_visual_changes(&changes);
//   if (changes.whole) ...all of it... else for (const kit::PageRect& r : changes.rects) ...
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/video.h"

namespace kit {

// x, y of the top-left pixel, width and height; never empty, within the page.
struct PageRect {
  int x, y, w, h;
};

struct VisualChanges {
  // All of the picture may differ; `rects` is empty then.
  bool whole = false;
  // Parts that may differ; they may overlap.
  std::vector<PageRect> rects;

  bool none() const { return !whole && rects.empty(); }
};

// Hands over the changes noted since the last call and starts a new list.
// `out`'s own storage is kept for the next list, so that taking changes
// every refresh allocates nothing once the lists have grown.
void take_visual_changes(VisualChanges* out);

// The page shown.
int visual_page();

// The screen colour of every value a page can hold, in the current mode and
// palette: worked out again only after they change.
const std::array<Rgb, 256>& screen_colours();

// The rectangle `r` of `page` in screen colours, into `out` (a whole page's
// worth, kPageWidth a row) at the same place; the rest of `out` is left alone.
void page_rgb(int page, const PageRect& r, Rgb* out);

namespace shown {

// Notes a change of the visual picture in the rectangle (inclusive, clipped
// here; nothing when it lies off the page), or all of it.
void changed(int64_t minx, int64_t maxx, int64_t miny, int64_t maxy);
void changed_whole();

}  // namespace shown
}  // namespace kit
