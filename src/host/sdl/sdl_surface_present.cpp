#include "host/sdl/sdl_surface_present.h"

#include <SDL.h>

#include "host/rect_join.h"

namespace host {

namespace {

SDL_Rect sdl_rect(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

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

SurfacePresenter::SurfacePresenter(SDL_Window* window, Scale scale)
    : window_(window), scale_(scale), packed_(kit::kPageWidth * kit::kPageHeight) {}

SurfacePresenter::~SurfacePresenter() {
  if (shadow_) SDL_FreeSurface(shadow_);
}

PictureGeometry SurfacePresenter::geometry() const {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return picture_geometry(scale_, w, h);
}

void SurfacePresenter::show(const kit::Rgb* page, const std::vector<Rect>& changed) {
  for (const Rect& region : changed) {
    pack(page, region);
    damage_.push_back(region);
  }
  if (redraw_all_ || !damage_.empty()) present(page);
}

void SurfacePresenter::pack(const kit::Rgb* page, const Rect& region) {
  for (int y = region.y; y < region.y + region.h; ++y) {
    for (int x = region.x; x < region.x + region.w; ++x) {
      const kit::Rgb& c = page[y * kit::kPageWidth + x];
      packed_[y * kit::kPageWidth + x] = uint32_t(c.r) << layout_.r_shift | uint32_t(c.g) << layout_.g_shift |
                                         uint32_t(c.b) << layout_.b_shift | layout_.alpha;
    }
  }
}

void SurfacePresenter::present(const kit::Rgb* page) {
  // Whatever keeps the picture from being drawn now, it is drawn whole next time.
  auto put_off = [this] {
    damage_.clear();
    redraw_all_ = true;
  };
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  SDL_Surface* canvas = surface ? canvas_for(surface) : nullptr;
  if (!canvas) {
    put_off();
    return;
  }
  if (!scaler_ || scaler_->width() != canvas->w || scaler_->height() != canvas->h) {
    scaler_.emplace(scale_, canvas->w, canvas->h);
    redraw_all_ = true;
  }
  if (canvas->format->format != packed_format_) {
    const SDL_PixelFormat& f = *canvas->format;
    packed_format_ = f.format;
    layout_ = {f.Rshift, f.Gshift, f.Bshift, f.Amask};
    pack(page, {0, 0, kit::kPageWidth, kit::kPageHeight});
    redraw_all_ = true;
  }
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) {
    put_off();
    return;
  }
  auto* pixels = static_cast<uint32_t*>(canvas->pixels);
  std::vector<SDL_Rect>& rects = sent_;
  rects.clear();
  if (redraw_all_) {
    scaler_->draw_all(packed_.data(), SDL_MapRGB(canvas->format, 0, 0, 0), pixels, canvas->pitch);
    rects.push_back({0, 0, canvas->w, canvas->h});
  } else {
    reaches_.clear();
    for (const Rect& region : damage_) {
      Rect reach = scaler_->reach(region);
      if (reach.w > 0 && reach.h > 0) reaches_.push_back(reach);
    }
    join_close(&reaches_);
    for (const Rect& reach : reaches_) {
      scaler_->draw(packed_.data(), reach, pixels, canvas->pitch);
      rects.push_back(sdl_rect(reach));
    }
  }
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  damage_.clear();
  redraw_all_ = false;
  if (rects.empty()) return;
  if (canvas != surface) {
    for (SDL_Rect r : rects) SDL_BlitSurface(canvas, &r, surface, &r);
  }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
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
    redraw_all_ = true;
  }
  return shadow_;
}

}  // namespace host
