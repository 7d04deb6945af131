// SPDX-License-Identifier: GPL-2.0-or-later
// The software path on a Wayland display, without SDL's window surface
// (which SDL puts on a GL texture and draws whole at every present): the
// changed regions are enlarged into a picture of the window's size in this
// process's memory, copied into one of two buffers shared with the
// compositor, and only those rectangles are marked as damaged. A buffer the
// compositor still reads is left alone; the other takes the picture, and a
// present that finds both busy is made at the next one.
//
// Starts only on a Wayland display that offers shared-memory buffers; this
// build needs libwayland-client for it.
#pragma once

#include <memory>
#include <string>

#include "host/sdl/sdl_present.h"

namespace host {

// Null with the reason where the window is not on such a display, or this
// build has no libwayland-client.
std::unique_ptr<Presenter> open_wayland_presenter(SDL_Window* window, Scale scale, std::string* error);

}  // namespace host
