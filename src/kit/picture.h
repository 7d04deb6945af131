// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel-run pictures: (colour value, pixel count) byte pairs laid in rows
// of a given width from a start point to the right and then upward.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit::picture {

// Paints a picture's runs onto a page as the bytes of its file arrive.
class RunPainter {
 public:
  RunPainter(uint8_t* page, int x0, int y0, int width);

  // Takes the next bytes; a pair may be split between two calls, and an odd
  // byte left at the end is never painted.
  void feed(const uint8_t* bytes, size_t size);
  // The rows have passed the top of the page: nothing more can show.
  bool finished() const;
  // Something was written to the page.
  bool painted() const { return painted_; }

 private:
  void paint(uint8_t value, int count);

  uint8_t* page_;
  int64_t x0_;
  int64_t width_;
  int64_t column_ = 0;
  int64_t y_;
  int pending_ = -1;
  bool painted_ = false;
};

}  // namespace kit::picture
