// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 320 x 200 picture lands in the window. A 320 x 200 screen filled
// a 4:3 monitor, so each pixel is shown 1.2 times as tall as it is wide.
#pragma once

#include "host/settings.h"

namespace host {

struct Rect {
  int x, y, w, h;
};

struct PictureGeometry {
  // The picture's place in the window's drawable, in its pixels; may reach
  // past the edges when the window is smaller than 320 x 200.
  Rect dest;
  // Whole-number enlargement done first, nearest pixel (sharp mode only;
  // 1 x 1 otherwise).
  int prescale_x, prescale_y;
};

// For a drawable of width x height pixels. sharp: as large as fits at 4:3,
// first enlarged by whole pixels to the largest multiple that fits, then
// stretched smoothly, so it is crisp and every row equally thick. nearest: as
// large as fits at 4:3, nearest pixel. integer: whole multiples only, x by k
// and y by round(1.2 k), as large as fits; bars all round.
PictureGeometry picture_geometry(Scale scale, int width, int height);

}  // namespace host
