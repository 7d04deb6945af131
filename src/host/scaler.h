// SPDX-License-Identifier: GPL-2.0-or-later
// Enlarges the 320 x 200 picture into the window's pixels in software, the
// whole of it or just the part of the window that a changed region of the
// page reaches, so that a few moving objects cost a few small rectangles.
//
// The page arrives as 32-bit pixels in the window's own layout with 8 bits
// per channel, in whatever order: pixels are blended byte by byte.
//
// sharp: each pixel first repeated by the geometry's whole-number prescale,
// then that stretched linearly to the final size, sampled at pixel centres
// with the edges held; nearest and integer: the nearest page pixel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/geometry.h"

namespace host {

class PictureScaler {
 public:
  // For a drawable of width x height pixels.
  PictureScaler(Scale scale, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const PictureGeometry& geometry() const { return geometry_; }

  // The window pixels whose colour depends on the page pixels in `region`,
  // within the drawable; empty (w or h 0) where none does.
  Rect reach(const Rect& region) const;
  // Computes the window pixels in `area` (inside the picture and the
  // drawable, as reach() gives) from `page` (kPageWidth pixels a row); `out`
  // is the drawable's first pixel, `pitch` bytes a row.
  void draw(const uint32_t* page, const Rect& area, uint32_t* out, int pitch) const;
  // The whole drawable: the picture, and `black` around it.
  void draw_all(const uint32_t* page, uint32_t black, uint32_t* out, int pitch) const;

 private:
  // Where one window column (or row) of the picture takes its colour:
  // `weight` / 256 of page column `second`, the rest of `first`.
  struct Tap {
    int first, second, weight;
    bool operator==(const Tap& other) const {
      return first == other.first && second == other.second && weight == other.weight;
    }
  };
  // One direction of the enlargement.
  struct Axis {
    // The picture's first window column (or row); may be negative.
    int origin = 0;
    // One for every window column the picture covers within the drawable,
    // starting at max(origin, 0).
    std::vector<Tap> taps;
    // Per page column: the window columns [begin, end) that read it.
    std::vector<int> begin, end;
    // Whether any window column (or row) blends two page columns.
    bool blends = false;

    Axis(int page_size, int prescale, int dest_origin, int dest_size, int drawable_size, bool smooth);
    int start() const { return origin < 0 ? 0 : origin; }
    int stop() const { return start() + int(taps.size()); }
    const Tap& tap(int window_pos) const { return taps[window_pos - start()]; }
  };

  // Page row `row` enlarged across the columns of `area`, from one of the two
  // rows held; the one of page row `keep` stays held.
  const uint32_t* enlarged(const uint32_t* page, int row, int keep, const Rect& area) const;

  int width_, height_;
  PictureGeometry geometry_;
  Axis columns_, rows_;
  // The page rows enlarged for the area being drawn, and which they are.
  mutable std::array<std::vector<uint32_t>, 2> across_;
  mutable std::array<int, 2> held_{-1, -1};
};

}  // namespace host
