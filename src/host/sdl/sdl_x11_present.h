// The software path on an X11 display, without SDL's window surface: the
// changed regions are enlarged into an image of the window's size held in
// this process, and only those rectangles are sent, inside the requests
// themselves. Nothing of the picture is shared with the server, so nothing
// waits for its reply: a present is a write to the connection, and the game
// goes on at once. SDL's surface instead shares its pixels with the server
// and must wait, at every present, until the server has read them.
//
// Starts only on an X11 display whose window takes 32-bit pixels of eight
// bits a colour; elsewhere (Wayland, other depths) the next path is tried.
#pragma once

#include <memory>
#include <string>

#include "host/sdl/sdl_present.h"

namespace host {

// Null with the reason where the window is not on such a display, or this
// build has no Xlib.
std::unique_ptr<Presenter> open_x11_presenter(SDL_Window* window, Scale scale, std::string* error);

}  // namespace host
