// SPDX-License-Identifier: GPL-2.0-or-later
// The software path: the changed regions are enlarged on the CPU straight
// into the window's surface, and only those rectangles are sent to the
// screen. The main menu's four moving balls thus cost four small rectangles
// a frame, however large the window, and no GPU or GL driver is involved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/sdl/sdl_present.h"
#include "host/present_paint.h"

struct SDL_Surface;
struct SDL_Rect;

namespace host {

class SurfacePresenter : public Presenter {
 public:
  // Null with SDL's reason when the window has no surface to draw on.
  static std::unique_ptr<Presenter> open(SDL_Window* window, Scale scale, std::string* error);
  ~SurfacePresenter() override;
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  void show(const kit::Rgb* page, const std::vector<Rect>& changed) override;
  void invalidate() override { painter_.redraw_all(); }
  PictureGeometry geometry() const override;
  int64_t presents() const override { return presents_; }

 private:
  SurfacePresenter(SDL_Window* window, Scale scale);
  void present(const kit::Rgb* page);
  SDL_Surface* canvas_for(SDL_Surface* window_surface);

  SDL_Window* window_;
  Scale scale_;
  // Drawn on instead of the window's surface where that one's pixels cannot
  // be blended byte by byte, and copied over; null otherwise.
  SDL_Surface* shadow_ = nullptr;
  PagePainter painter_;
  // The window rectangles drawn and sent at a present, kept for their
  // storage.
  std::vector<Rect> drawn_;
  std::vector<SDL_Rect> sent_;
  int64_t presents_ = 0;
};

}  // namespace host
