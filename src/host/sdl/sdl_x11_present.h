// SPDX-License-Identifier: GPL-2.0-or-later
// The software path on an X11 display, without SDL's window surface: the
// changed regions are enlarged into an image of the window's size, held in
// memory shared with the server, and only those rectangles are put. No
// present waits for the server's reply, as SDL's surface does at every
// present: the game goes on at once.
//
// Starts only on an X11 display whose window takes 32-bit pixels of eight
// bits a colour; elsewhere (Wayland, other depths) the next path is tried.
// Where the server cannot share memory (a display elsewhere) every present
// goes inside the requests.
#pragma once

#include <memory>
#include <string>

#include "host/sdl/sdl_present.h"

namespace host {

// Null with the reason where the window is not on such a display, or this
// build has no Xlib.
std::unique_ptr<Presenter> open_x11_presenter(SDL_Window* window, Scale scale, std::string* error);

}  // namespace host
