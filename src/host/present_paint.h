// SPDX-License-Identifier: GPL-2.0-or-later
// What a software presentation path does at every present, wherever it
// draws: the changed regions of the page packed into the pixel layout drawn
// on, enlarged on the CPU into the window's pixels, and the window
// rectangles that took them joined where they are close, so that the few
// moving objects of a frame cost a few small rectangles however large the
// window.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/geometry.h"
#include "host/scaler.h"
#include "kit/video.h"

namespace host {

// Where each colour goes in a 32-bit pixel, eight bits each, and the bits
// set in every pixel.
struct PixelLayout {
  int r_shift = 16, g_shift = 8, b_shift = 0;
  uint32_t alpha = 0;
  bool operator==(const PixelLayout& o) const {
    return r_shift == o.r_shift && g_shift == o.g_shift && b_shift == o.b_shift && alpha == o.alpha;
  }
  bool operator!=(const PixelLayout& o) const { return !(*this == o); }
};

// The pixels drawn on: width x height, pitch bytes a row.
struct Canvas {
  uint32_t* pixels;
  int pitch, width, height;
  PixelLayout layout;
  // Around the picture.
  uint32_t black;
};

class PagePainter {
 public:
  explicit PagePainter(Scale scale);

  // The regions in `changed` differ from the page given before.
  void note(const kit::Rgb* page, const std::vector<Rect>& changed);
  // The next paint() draws the whole canvas.
  void redraw_all() { redraw_all_ = true; }
  // Whether paint() has anything to draw.
  bool due() const { return redraw_all_ || !damage_.empty(); }
  // Whatever keeps the picture from being drawn now, it is drawn whole next time.
  void put_off();
  // Draws what is due into `canvas`, the whole of it when its size or layout
  // changed, and gives the window rectangles drawn.
  void paint(const kit::Rgb* page, const Canvas& canvas, std::vector<Rect>* drawn);

 private:
  void pack(const kit::Rgb* page, const Rect& region);

  Scale scale_;
  // The page in the pixel layout drawn on.
  std::vector<uint32_t> packed_;
  PixelLayout layout_;
  // Page regions changed since the last present; or the whole canvas to
  // draw anew.
  std::vector<Rect> damage_;
  bool redraw_all_ = true;
  std::optional<PictureScaler> scaler_;
};

}  // namespace host
