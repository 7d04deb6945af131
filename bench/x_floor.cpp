// SPDX-License-Identifier: GPL-2.0-or-later
// The least an X11 program showing motion at the game's refresh rate costs
// on this machine: the bench's floor for the window's CPU rows. It does only
// what any such program must do each refresh: sleep to the refresh's start
// (one ppoll of its connection, to an absolute deadline), move one small
// filled square in its window, and send that to the server. No picture is
// drawn in the process and nothing else is read or written. Runs until it is
// ended; the bench reads its CPU time from outside, as it does the game's.
//
//   DISPLAY=:1 build/x_floor
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdint>
#include <ctime>

namespace {

// The game's refresh in its 256-colour mode: 70.086 Hz.
constexpr int64_t kRefreshNs = 14268184;
constexpr int kWidth = 960, kHeight = 720, kSquare = 24;

int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

int main() {
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
  XSelectInput(display, window, ExposureMask | StructureNotifyMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  int64_t next = now_ns();
  for (int64_t refresh = 0;; ++refresh) {
    next += kRefreshNs;
    for (int64_t now = now_ns(); now < next; now = now_ns()) {
      const int64_t wait = next - now;
      const timespec timeout{time_t(wait / 1000000000), long(wait % 1000000000)};
      ppoll(&connection, 1, &timeout, nullptr);
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
      }
    }
    const int x = int(refresh % (kWidth / kSquare)) * kSquare;
    XSetForeground(display, gc, 0);
    XFillRectangle(display, window, gc, x == 0 ? kWidth - kSquare : x - kSquare, kHeight / 2, kSquare, kSquare);
    XSetForeground(display, gc, 0xFFFFFF);
    XFillRectangle(display, window, gc, x, kHeight / 2, kSquare, kSquare);
    XFlush(display);
  }
}
