// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/panels.h"

#include "core/die.h"
#include "display/dirty.h"
#include "display/graphic.h"
#include "kit/video.h"

// Draws bevelled panels and keeps a stack of hidden-page areas on the aux page, so that what a
// panel covers can be put back. SaveArea finds a free place, records both positions in areas and
// copies the pixels out; RestoreArea copies the latest one back and drops it. Restores therefore
// run in the reverse order of saves. areaTop stays one below areaCount, at -1 when nothing is
// saved. Neither routine copies to the visual page or marks anything dirty, so showing the result
// is left to the caller.
std::array<SavedArea, kMaxSavedAreas> areas{};
int16_t areaCount = 0;
int16_t areaTop = -1;

namespace {

constexpr int kFace = 7;
constexpr int kLit = 15;
constexpr int kShade = 8;
// The aux page's top text row is the menu engine's strip.
constexpr int kFirstAuxRow = 8;

// Each ring's top-right pixel belongs to the first pass and its bottom-left
// pixel to the second.
void DrawBevel(int minx, int maxx, int miny, int maxy, int n, int first, int second) {
  fg_setcolor(first);
  for (int i = 0; i < n; ++i) {
    fg_move(maxx - i, miny + i);
    fg_draw(minx + i, miny + i);
    fg_draw(minx + i, maxy - 1 - i);
  }
  fg_setcolor(second);
  for (int i = 0; i < n; ++i) {
    fg_move(maxx - i, miny + 1 + i);
    fg_draw(maxx - i, maxy - i);
    fg_draw(minx + i, maxy - i);
  }
}

struct Place {
  int x1, x2, y1, y2;
};

bool Overlaps(const SavedArea& a, const Place& p) {
  return a.auxX1 < p.x2 && a.auxX2 > p.x1 && a.auxY1 < p.y2 && a.auxY2 > p.y1;
}

// Areas saved before i have already been tried and found in the way.
bool ClearOfLaterAreas(int i, const Place& p) {
  for (int j = i + 1; j < areaCount; ++j)
    if (Overlaps(areas[j], p)) return false;
  return true;
}

// Tries right of each saved area in turn, and below it only where the place
// to the right runs off the page.
bool FindPlace(int width, int height, Place* place) {
  // A full table fails just as a full page does, and SaveArea ends the program in both cases.
  if (areaCount >= kMaxSavedAreas) return false;
  if (areaCount == 0) {
    *place = {0, width - 1, kFirstAuxRow, kFirstAuxRow + height - 1};
    return true;
  }
  int pageRight = fg_getmaxx();
  int pageBottom = fg_getmaxy();
  for (int i = 0; i < areaCount; ++i) {
    const SavedArea& a = areas[i];
    Place candidate;
    // For a width of 40 beside an area ending at column 39, the last column would be 79 and the
    // place 40-79. The top row is shared with that area, so the new height is checked against the
    // page bottom too.
    if (a.auxX2 + width <= pageRight && a.auxY1 + height - 1 <= pageBottom) {
      candidate = {a.auxX2 + 1, a.auxX2 + width, a.auxY1, a.auxY1 + height - 1};
    } else if (a.auxY2 + height <= pageBottom && a.auxX1 + width - 1 <= pageRight) {
      candidate = {a.auxX1, a.auxX1 + width - 1, a.auxY2 + 1, a.auxY2 + height};
    } else {
      continue;
    }
    if (ClearOfLaterAreas(i, candidate)) {
      *place = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

void DrawSculpted(int minx, int maxx, int miny, int maxy, int n) {
  DrawBevel(minx, maxx, miny, maxy, n, kLit, kShade);
}

void DrawEngraved(int minx, int maxx, int miny, int maxy, int n) {
  DrawBevel(minx, maxx, miny, maxy, n, kShade, kLit);
}

void DrawMatte(int minx, int maxx, int miny, int maxy, int style, int bevel, int gap) {
  // The face is filled first because the bevels are drawn over its edge pixels.
  fg_setcolor(kFace);
  fg_rect(minx, maxx, miny, maxy);
  // The inset of the inner ring in styles 3 and 4: bevel 2 and gap 3 start it 5 pixels in, leaving
  // 3 pixels of face between the rings.
  int in = bevel + gap;
  switch (style) {
    case 2:
      DrawEngraved(minx, maxx, miny, maxy, bevel);
      break;
    case 3:
      DrawSculpted(minx, maxx, miny, maxy, bevel);
      DrawEngraved(minx + in, maxx - in, miny + in, maxy - in, bevel);
      break;
    case 4:
      DrawEngraved(minx, maxx, miny, maxy, bevel);
      DrawSculpted(minx + in, maxx - in, miny + in, maxy - in, bevel);
      break;
    default:
      DrawSculpted(minx, maxx, miny, maxy, bevel);
      break;
  }
}

void SaveArea(int x1, int x2, int y1, int y2) {
  // Widening comes before measuring, so the place found and the recorded edges cover whole byte
  // groups. With groups of 8, columns 10-20 become 8-23 and the width 16. As places start at
  // column 0 or next to such areas, they stay on group boundaries as well.
  fixX(x1, x2);
  int height = y2 - y1 + 1;
  int width = x2 - x1 + 1;

  Place place;
  if (!FindPlace(width, height, &place)) Die("Cannot find area on Aux screen---design error.");

  areaTop = areaCount;
  ++areaCount;
  areas[areaTop] = SavedArea{static_cast<int16_t>(place.x1), static_cast<int16_t>(place.x2),
                             static_cast<int16_t>(place.y1), static_cast<int16_t>(place.y2),
                             static_cast<int16_t>(x1),       static_cast<int16_t>(x2),
                             static_cast<int16_t>(y1),       static_cast<int16_t>(y2),
                             static_cast<int16_t>(height),   static_cast<int16_t>(width)};
  // The target is given by its lower-left corner, hence y2 here and in RestoreArea.
  fg_transfer(x1, x2, y1, y2, place.x1, place.y2, g.hiddenPage, g.auxPage);
}

void RestoreArea() {
  if (areaCount <= 0) return;
  const SavedArea& a = areas[areaTop];
  fg_transfer(a.auxX1, a.auxX2, a.auxY1, a.auxY2, a.x1, a.y2, g.auxPage, g.hiddenPage);
  --areaTop;
  --areaCount;
}
