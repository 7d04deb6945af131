// SPDX-License-Identifier: GPL-2.0-or-later
// The Wayland presentation path in a real compositor: weston, its X11 back
// end showing its output in a private Xvfb, where the test reads back what
// the compositor drew. The path is the one chosen on a Wayland display, the
// whole picture reaches the screen, and so does a region changed after it.
#include <gtest/gtest.h>
// Xlib's macros would clash with GoogleTest's names: it comes after.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "../../e2e/xserver.h"
#include "host/sdl/sdl_present.h"
#include "host/sdl/sdl_wayland_present.h"
#include "kit/video.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The standard palette's yellow and red, as the page gives them.
constexpr uint32_t kYellow = 0xFFFF55, kRed = 0xAA0000;
// At the integer scale a 700 x 500 window shows each page pixel as 2 x 2,
// small enough on the compositor's 1024 x 768 to be seen whole.
constexpr int kWindowWidth = 700, kWindowHeight = 500, kSquare = 60;
// The compositor's pointer may cover up to 32 x 32 pixels of the window.
constexpr long kPointer = 32 * 32;

// Pixels of `colour` on the X screen that shows the compositor's output.
long pixels_of(::Display* x, uint32_t colour) {
  const ::Window root = DefaultRootWindow(x);
  XWindowAttributes a{};
  XGetWindowAttributes(x, root, &a);
  XImage* image = XGetImage(x, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  long count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int i = 0; i < a.width; ++i) count += (XGetPixel(image, i, y) & 0xFFFFFF) == colour;
  }
  XDestroyImage(image);
  return count;
}

// Shows `page` until the screen holds what `reached` asks, or 20 s passed.
bool shown_until(Presenter& presenter, const std::vector<kit::Rgb>& page, const std::vector<Rect>& changed,
                 const std::function<bool()>& reached) {
  presenter.show(page.data(), changed);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!reached()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    SDL_PumpEvents();
    // A present put off while the compositor read both buffers is made now.
    presenter.show(page.data(), {});
    SDL_Delay(20);
  }
  return true;
}

// In this child process, on the compositor; the exit status says how far
// it got.
[[noreturn]] void present_on_wayland(const std::string& x_display) {
  ::Display* x = XOpenDisplay(x_display.c_str());
  if (!x) _exit(10);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || std::string(SDL_GetCurrentVideoDriver()) != "wayland") _exit(11);
  SDL_Window* window = SDL_CreateWindow("VORTELIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                        kWindowHeight, 0);
  if (!window) _exit(12);
  std::string why;
  auto presenter = open_wayland_presenter(window, Scale::integer, &why);
  if (!presenter) _exit(13);
  {
    auto chosen = open_presenter(window, Scale::integer, &why);
    if (!chosen || typeid(*chosen) != typeid(*presenter)) _exit(14);
  }
  std::vector<kit::Rgb> page(kit::kPageWidth * kit::kPageHeight, kit::Rgb{0xFF, 0xFF, 0x55});
  const long whole = 4L * kit::kPageWidth * kit::kPageHeight;
  if (!shown_until(*presenter, page, {{0, 0, kit::kPageWidth, kit::kPageHeight}},
                   [&] { return pixels_of(x, kYellow) >= whole - kPointer; })) {
    std::fprintf(stderr, "yellow %ld of %ld\n", pixels_of(x, kYellow), whole);
    _exit(15);
  }
  for (int y = 100; y < 100 + kSquare; ++y) {
    for (int i = 150; i < 150 + kSquare; ++i) page[size_t(y) * kit::kPageWidth + i] = kit::Rgb{0xAA, 0, 0};
  }
  const long square = 4L * kSquare * kSquare;
  if (!shown_until(*presenter, page, {{150, 100, kSquare, kSquare}}, [&] {
        return pixels_of(x, kRed) >= square - kPointer && pixels_of(x, kYellow) >= whole - square - kPointer;
      })) {
    std::fprintf(stderr, "red %ld of %ld, yellow %ld of %ld, %lld presents\n", pixels_of(x, kRed), square,
                 pixels_of(x, kYellow), whole - square, static_cast<long long>(presenter->presents()));
    _exit(16);
  }
  const int64_t presents = presenter->presents();
  presenter.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  XCloseDisplay(x);
  _exit(presents >= 2 ? 0 : 17);
}

TEST(WaylandPresent, TheChosenPathShowsThePictureAndItsChanges) {
  // Under /tmp rather than TMPDIR: a short path, as the compositor's socket in it must be.
  char pattern[] = "/tmp/vortelix-wayland-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path runtime = pattern;
  chmod(runtime.c_str(), 0700);
  e2e::XServer xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started (scripts/deps installs it)";
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const pid_t weston = e2e::spawn_quietly(
      {"weston", "--backend=x11-backend.so", "--socket=vortelix-test", "--width=1024", "--height=768", "--idle-time=0"});
  ASSERT_GT(weston, 0) << "weston could not be started (scripts/deps installs it)";
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(runtime / "vortelix-test") && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool listening = fs::exists(runtime / "vortelix-test");
  int status = -1;
  if (listening) {
    const pid_t child = fork();
    if (child == 0) {
      setenv("WAYLAND_DISPLAY", "vortelix-test", 1);
      setenv("SDL_VIDEODRIVER", "wayland", 1);
      const std::string x_display = xvfb.display();
      unsetenv("DISPLAY");
      present_on_wayland(x_display);
    }
    waitpid(child, &status, 0);
  }
  kill(weston, SIGTERM);
  waitpid(weston, nullptr, 0);
  fs::remove_all(runtime);
  unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(listening) << "weston did not open its socket";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  // 11: no Wayland video driver; 13: the path did not start; 14: another
  // was chosen; 15 and 16: the picture or its change never showed.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace host
