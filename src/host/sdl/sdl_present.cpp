// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_present.h"

#include <SDL.h>

#include "host/sdl/sdl_surface_present.h"
#include "host/sdl/sdl_wayland_present.h"
#include "host/sdl/sdl_x11_present.h"

namespace host {

PictureGeometry window_geometry(SDL_Window* window, Scale scale) {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  return picture_geometry(scale, w, h);
}

std::unique_ptr<Presenter> open_presenter(SDL_Window* window, Scale scale, std::string* error) {
  using Open = std::unique_ptr<Presenter> (*)(SDL_Window*, Scale, std::string*);
  // In the order of preference: on X11 the path that never waits for the
  // server, on Wayland the one of shared buffers; the surface path starts
  // wherever the window has a surface.
  const Open paths[] = {&open_x11_presenter, &open_wayland_presenter, &SurfacePresenter::open};
  for (Open open : paths) {
    if (auto presenter = open(window, scale, error)) return presenter;
  }
  return nullptr;
}

}  // namespace host
