// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/present_paint.h"

#include "host/rect_join.h"

namespace host {

PagePainter::PagePainter(Scale scale) : scale_(scale), packed_(kit::kPageWidth * kit::kPageHeight) {}

void PagePainter::note(const kit::Rgb* page, const std::vector<Rect>& changed) {
  for (const Rect& region : changed) {
    // Packed at once, so packed_ follows the page even if no paint comes for a while.
    pack(page, region);
    damage_.push_back(region);
  }
}

void PagePainter::put_off() {
  // The regions can be forgotten because note() has already packed their pixels; only where to
  // draw is lost, and the full redraw covers that.
  damage_.clear();
  redraw_all_ = true;
}

void PagePainter::pack(const kit::Rgb* page, const Rect& region) {
  for (int y = region.y; y < region.y + region.h; ++y) {
    for (int x = region.x; x < region.x + region.w; ++x) {
      const kit::Rgb& c = page[y * kit::kPageWidth + x];
      packed_[y * kit::kPageWidth + x] = uint32_t(c.r) << layout_.r_shift | uint32_t(c.g) << layout_.g_shift |
                                         uint32_t(c.b) << layout_.b_shift | layout_.alpha;
    }
  }
}

void PagePainter::paint(const kit::Rgb* page, const Canvas& canvas, std::vector<Rect>* drawn) {
  drawn->clear();
  if (!scaler_ || scaler_->width() != canvas.width || scaler_->height() != canvas.height) {
    scaler_.emplace(scale_, canvas.width, canvas.height);
    redraw_all_ = true;
  }
  if (canvas.layout != layout_) {
    layout_ = canvas.layout;
    // Pixels packed in the old layout are useless now, including those outside the damage, so the
    // whole page is packed again before drawing.
    pack(page, {0, 0, kit::kPageWidth, kit::kPageHeight});
    redraw_all_ = true;
  }
  if (redraw_all_) {
    scaler_->draw_all(packed_.data(), canvas.black, canvas.pixels, canvas.pitch);
    drawn->push_back({0, 0, canvas.width, canvas.height});
  } else {
    for (const Rect& region : damage_) {
      Rect reach = scaler_->reach(region);
      // A region that reaches no window pixel adds nothing to draw.
      if (reach.w > 0 && reach.h > 0) drawn->push_back(reach);
    }
    // Joined before drawing, so that the rectangles handed back are exactly those drawn, gaps
    // between joined ones included.
    join_close(drawn);
    for (const Rect& reach : *drawn) scaler_->draw(packed_.data(), reach, canvas.pixels, canvas.pitch);
  }
  damage_.clear();
  redraw_all_ = false;
}

}  // namespace host
