// Where the 320 x 200 picture lands in the window. A 320 x 200 screen filled
// a 4:3 monitor, so each pixel is shown 1.2 times as tall as it is wide.
#pragma once

namespace host {

enum class ScaleMode {
  // Whole-pixel enlargement to the largest multiple that fits, then a smooth
  // stretch to the final 4:3 size: crisp, and every row equally thick.
  sharp,
  // Straight to the final 4:3 size, nearest pixel.
  nearest,
  // Whole multiples only (x by k, y by round(1.2 k)), centred, bars all round.
  integer,
};

// Parses "sharp", "nearest" or "integer"; false for anything else.
bool parse_scale_mode(const char* name, ScaleMode* out);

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

PictureGeometry picture_geometry(ScaleMode mode, int width, int height);

}  // namespace host
