// SPDX-License-Identifier: GPL-2.0-or-later
// Bevelled panels, and the stack of screen areas saved on the aux page while
// windows cover them. Rectangles are inclusive (left, right, top, bottom).
#pragma once

#include <array>
#include <cstdint>

// A raised edge n pixels wide just inside the rectangle: lit top and left,
// shadowed right and bottom.
void DrawSculpted(int minx, int maxx, int miny, int maxy, int n);
// The same lines with the shades swapped: a sunken edge.
void DrawEngraved(int minx, int maxx, int miny, int maxy, int n);
// A light-grey panel; style 2 sunken, 3 raised with a sunken ring bevel + gap
// further in, 4 the reverse of 3, anything else raised.
void DrawMatte(int minx, int maxx, int miny, int maxy, int style, int bevel, int gap);

struct SavedArea {
  // Where the copy lies on the aux page.
  int16_t auxX1;
  int16_t auxX2;
  int16_t auxY1;
  int16_t auxY2;
  // Where it came from on the hidden page, aligned to the mode's pixel groups.
  int16_t x1;
  int16_t x2;
  int16_t y1;
  int16_t y2;
  int16_t height;
  int16_t width;
};

constexpr int kMaxSavedAreas = 5;

// Entries 0 to areaCount - 1 in the order saved; areaTop is the last one.
extern std::array<SavedArea, kMaxSavedAreas> areas;
extern int16_t areaCount;
extern int16_t areaTop;

// Copies the rectangle of the hidden page to a free place on the aux page.
// No room left there is a fatal error.
void SaveArea(int x1, int x2, int y1, int y2);
// Puts the most recently saved area back on the hidden page.
void RestoreArea();
