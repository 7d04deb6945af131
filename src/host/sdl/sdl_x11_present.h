// The software path on an X11 display, without SDL's window surface: the
// changed regions are enlarged into an image of the window's size held in
// this process, and only those rectangles are sent. A present of a few
// small rectangles (the balls, the paddle) goes inside the requests
// themselves: nothing is shared with the server, so nothing waits for its
// reply, and the game goes on at once. A large one goes through memory
// shared with the server, which the next present may draw on only once
// the server has read it: that present waits for the server's reply, as
// SDL's surface does at every present.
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
