// SPDX-License-Identifier: GPL-2.0-or-later
// The rectangles of a picture to send to the screen, joined where that
// costs no more pixels: each rectangle sent has its own cost, and the parts
// of a moving object (its trail and its new place) reach neighbouring,
// often overlapping window pixels.
#pragma once

#include <vector>

#include "host/geometry.h"

namespace host {

// What one more rectangle costs, as many pixels: a request to the display,
// and setting up the drawing of its rows.
constexpr int kRectCostPixels = 256;

// Replaces any two rectangles by the one around them wherever that one
// covers no more pixels than the two do apart (overlaps counted twice) and
// the cost of one rectangle; until no two can be joined. Every pixel of the
// rectangles stays covered.
void join_close(std::vector<Rect>* rects);

}  // namespace host
