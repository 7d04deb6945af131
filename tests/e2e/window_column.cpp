// SPDX-License-Identifier: GPL-2.0-or-later
// window_column WINDOW: what a window shows down its middle column, read
// back from the X server named by DISPLAY, as runs of one colour from the
// top: a line "RRGGBB COUNT" each. Prints nothing and fails when the window
// cannot be read (it is not shown, or there is no such window).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_column WINDOW\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return 1;
  XSetErrorHandler(ignore_error);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display.get(), window, &attributes) || attributes.map_state != IsViewable) return 1;
  XImage* image = XGetImage(display.get(), window, attributes.width / 2, 0, 1, static_cast<unsigned>(attributes.height),
                            AllPlanes, ZPixmap);
  if (!image) return 1;
  unsigned long colour = 0;
  int count = 0;
  for (int y = 0; y < attributes.height; ++y) {
    const unsigned long pixel = XGetPixel(image, 0, y) & 0xFFFFFF;
    if (count > 0 && pixel != colour) {
      std::printf("%06lX %d\n", colour, count);
      count = 0;
    }
    colour = pixel;
    ++count;
  }
  if (count > 0) std::printf("%06lX %d\n", colour, count);
  XDestroyImage(image);
  return 0;
}
