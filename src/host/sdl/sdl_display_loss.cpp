// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_display_loss.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#ifdef VORTELIX_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace host {

namespace {

void (*lost_action)() = nullptr;

#ifdef VORTELIX_HAVE_X11
// Xlib ends the program itself if this returns, so it never does.
int on_connection_lost(Display*) {
  if (lost_action != nullptr) lost_action();
  std::fputs("vortelix: the display went away; VORTELIX ends\n", stderr);
  _exit(kDisplayLostStatus);
}
#endif

}  // namespace

void set_display_lost_action(void (*action)()) { lost_action = action; }

void watch_display_connection() {
#ifdef VORTELIX_HAVE_X11
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) XSetIOErrorHandler(on_connection_lost);
#endif
}

}  // namespace host
