// SPDX-License-Identifier: GPL-2.0-or-later
// How the window shows the picture. A presentation path puts the visual page
// into the window; the host tells it what changed and when the window must
// be drawn anew, and asks it where the picture lands. Paths are tried in
// order when the window opens, and the first that starts is used, so that a
// path that cannot start on this display falls back to the next.
//
//   std::string why;
//   auto presenter = open_presenter(window, Scale::sharp, &why);
//   presenter->show(page.rgb(), changed_regions);  // once a refresh
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/settings.h"
#include "kit/video.h"

struct SDL_Window;

namespace host {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Brings the window up to date with `page` (kit::kPageWidth x
  // kit::kPageHeight pixels, row by row): the regions in `changed` differ
  // from the page given before, the rest is as it was. Draws only those
  // regions, or the whole window after invalidate(); does nothing when
  // neither. A picture that cannot be drawn now is drawn whole next time.
  virtual void show(const kit::Rgb* page, const std::vector<Rect>& changed) = 0;
  // The next show() draws the whole window anew: it was uncovered, resized,
  // switched to or from fullscreen, or shows a page not shown before.
  virtual void invalidate() = 0;
  // Where the picture lands in the window's drawable now, in its pixels.
  virtual PictureGeometry geometry() const = 0;
  // Pictures sent to the screen so far, whole or in part.
  virtual int64_t presents() const = 0;
};

// Where the picture lands in the window's drawable at its size now.
PictureGeometry window_geometry(SDL_Window* window, Scale scale);

// The first path that starts in the window; null with the last path's
// reason in `error` when none does.
std::unique_ptr<Presenter> open_presenter(SDL_Window* window, Scale scale, std::string* error);

}  // namespace host
