// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_display_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(VORTELIX_HAVE_X11) || defined(VORTELIX_HAVE_WAYLAND)
#include <poll.h>

#include <ctime>
#endif
#ifdef VORTELIX_HAVE_X11
#include <X11/Xlib.h>
#endif
#ifdef VORTELIX_HAVE_WAYLAND
#include <wayland-client.h>
#endif

namespace host {

#if defined(VORTELIX_HAVE_X11) || defined(VORTELIX_HAVE_WAYLAND)
namespace {

constexpr int64_t kNsPerSecond = 1000000000;

bool readable(int fd, int64_t timeout_ns) {
  pollfd connection{fd, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(timeout_ns / kNsPerSecond), static_cast<long>(timeout_ns % kNsPerSecond)};
  // An interrupted or failed wait counts as woken: the caller looks again.
  return ppoll(&connection, 1, &timeout, nullptr) != 0;
}

}  // namespace
#endif

#ifdef VORTELIX_HAVE_X11
namespace {

class XDisplayWait : public DisplayWait {
 public:
  explicit XDisplayWait(Display* display) : display_(display), fd_(ConnectionNumber(display)) {}

  // Replies read while drawing may have brought events into Xlib's queue,
  // where a poll of the connection does not see them.
  bool pending(bool ask) override { return XEventsQueued(display_, QueuedAlready) > 0 || (ask && readable(fd_, 0)); }

  bool wait_ns(int64_t timeout_ns) override {
    if (XEventsQueued(display_, QueuedAlready) > 0) return true;
    return readable(fd_, timeout_ns);
  }

 private:
  Display* display_;
  int fd_;
};

}  // namespace
#endif

#ifdef VORTELIX_HAVE_WAYLAND
namespace {

// The same on a Wayland display. Events SDL has read but not yet handled
// wait in its queue, which a poll does not see: a read can be begun only
// while that queue is empty.
class WaylandDisplayWait : public DisplayWait {
 public:
  explicit WaylandDisplayWait(wl_display* display) : display_(display), fd_(wl_display_get_fd(display)) {}

  bool pending(bool ask) override { return queued() || (ask && readable(fd_, 0)); }

  bool wait_ns(int64_t timeout_ns) override { return queued() || readable(fd_, timeout_ns); }

 private:
  bool queued() {
    if (wl_display_prepare_read(display_) != 0) return true;
    wl_display_cancel_read(display_);
    return false;
  }

  wl_display* display_;
  int fd_;
};

}  // namespace
#endif

std::unique_ptr<DisplayWait> DisplayWait::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return nullptr;
#ifdef VORTELIX_HAVE_X11
  if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
    return std::make_unique<XDisplayWait>(info.info.x11.display);
  }
#endif
#ifdef VORTELIX_HAVE_WAYLAND
  if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display != nullptr) {
    return std::make_unique<WaylandDisplayWait>(info.info.wl.display);
  }
#endif
  return nullptr;
}

}  // namespace host
