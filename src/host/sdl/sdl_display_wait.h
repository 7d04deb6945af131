// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting on the display's connection itself: one system call blocks until
// the display has something to say or a deadline to the nanosecond, and a
// look at the client library's queue, which costs none, tells whether
// events are waiting. Asking SDL instead costs a round of reads and polls
// each time. Where the display is neither X11 nor Wayland there is none of
// this, and the host asks SDL.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace host {

class DisplayWait {
 public:
  // Null unless the window is on an X11 display and this build has Xlib, or
  // on a Wayland display and it has libwayland-client.
  static std::unique_ptr<DisplayWait> open(SDL_Window* window);
  virtual ~DisplayWait() = default;

  // Whether events are waiting in the library's queue (no system call), or
  // also on the connection when `ask` (one).
  virtual bool pending(bool ask) = 0;
  // Blocks until events are waiting or `timeout_ns` has passed; true for events.
  virtual bool wait_ns(int64_t timeout_ns) = 0;
};

}  // namespace host
