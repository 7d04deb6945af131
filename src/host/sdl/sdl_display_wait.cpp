#include "host/sdl/sdl_display_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef VORTELIX_HAVE_X11
#include <X11/Xlib.h>
#include <poll.h>

#include <ctime>
#endif

namespace host {

#ifdef VORTELIX_HAVE_X11
namespace {

constexpr int64_t kNsPerSecond = 1000000000;

class XDisplayWait : public DisplayWait {
 public:
  explicit XDisplayWait(Display* display) : display_(display), fd_(ConnectionNumber(display)) {}

  // Replies read while drawing may have brought events into Xlib's queue,
  // where a poll of the connection does not see them.
  bool pending(bool ask) override { return XEventsQueued(display_, QueuedAlready) > 0 || (ask && readable(0)); }

  bool wait_ns(int64_t timeout_ns) override {
    if (XEventsQueued(display_, QueuedAlready) > 0) return true;
    return readable(timeout_ns);
  }

 private:
  bool readable(int64_t timeout_ns) {
    pollfd connection{fd_, POLLIN, 0};
    const timespec timeout{static_cast<time_t>(timeout_ns / kNsPerSecond), static_cast<long>(timeout_ns % kNsPerSecond)};
    // An interrupted or failed wait counts as woken: the caller looks again.
    return ppoll(&connection, 1, &timeout, nullptr) != 0;
  }

  Display* display_;
  int fd_;
};

}  // namespace
#endif

std::unique_ptr<DisplayWait> DisplayWait::open(SDL_Window* window) {
#ifdef VORTELIX_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
    return std::make_unique<XDisplayWait>(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return nullptr;
}

}  // namespace host
