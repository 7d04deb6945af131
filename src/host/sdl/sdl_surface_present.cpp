// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_surface_present.h"

#include <SDL.h>

namespace host {

namespace {

// Pixels that can be blended byte by byte: four bytes, eight bits a colour.
bool blendable(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
}

}  // namespace

std::unique_ptr<Presenter> SurfacePresenter::open(SDL_Window* window, Scale scale, std::string* error) {
  if (!SDL_GetWindowSurface(window)) {
    *error = SDL_GetError();
    return nullptr;
  }
  // Nothing is drawn yet: the game's first picture follows within
  // milliseconds and is drawn whole, and a black one before it would cost
  // as much again.
  return std::unique_ptr<Presenter>(new SurfacePresenter(window, scale));
}

SurfacePresenter::SurfacePresenter(SDL_Window* window, Scale scale) : window_(window), scale_(scale), painter_(scale) {}

SurfacePresenter::~SurfacePresenter() {
  if (shadow_) SDL_FreeSurface(shadow_);
}

PictureGeometry SurfacePresenter::geometry() const { return window_geometry(window_, scale_); }

void SurfacePresenter::show(const kit::Rgb* page, const std::vector<Rect>& changed) {
  painter_.note(page, changed);
  if (painter_.due()) present(page);
}

void SurfacePresenter::present(const kit::Rgb* page) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  SDL_Surface* canvas = surface ? canvas_for(surface) : nullptr;
  if (!canvas || (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0)) {
    painter_.put_off();
    return;
  }
  const SDL_PixelFormat& f = *canvas->format;
  painter_.paint(page,
                 {static_cast<uint32_t*>(canvas->pixels), canvas->pitch, canvas->w, canvas->h,
                  {f.Rshift, f.Gshift, f.Bshift, f.Amask}, SDL_MapRGB(canvas->format, 0, 0, 0)},
                 &drawn_);
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  if (drawn_.empty()) return;
  sent_.clear();
  for (const Rect& r : drawn_) sent_.push_back({r.x, r.y, r.w, r.h});
  if (canvas != surface) {
    for (SDL_Rect r : sent_) SDL_BlitSurface(canvas, &r, surface, &r);
  }
  SDL_UpdateWindowSurfaceRects(window_, sent_.data(), int(sent_.size()));
  ++presents_;
}

// The window's surface itself, or the shadow of its size.
SDL_Surface* SurfacePresenter::canvas_for(SDL_Surface* window_surface) {
  if (blendable(window_surface->format)) return window_surface;
  if (shadow_ && (shadow_->w != window_surface->w || shadow_->h != window_surface->h)) {
    SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
  }
  if (!shadow_) {
    shadow_ = SDL_CreateRGBSurfaceWithFormat(0, window_surface->w, window_surface->h, 32, SDL_PIXELFORMAT_RGB888);
    painter_.redraw_all();
  }
  return shadow_;
}

}  // namespace host
