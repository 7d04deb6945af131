// SPDX-License-Identifier: GPL-2.0-or-later
// What the window host costs while the main menu's balls bounce: the kit set
// up like the game (mode 19, four pages, a full-screen picture), four 7 x 7
// balls moved 2 pixels a frame on the hidden page and copied to the visual
// page after every retrace, for a while in a real window. Prints the whole
// process's CPU time as a share of one core, and its peak resident size.
//
//   VORTELIX_SCALE=nearest xvfb-run -a -s "-screen 0 1920x1080x24" build/window_idle 20 1920 1080
//
// Arguments: seconds (20), window width and height (960 720).
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "host/sdl/sdl_host.h"
#include "host/settings.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/video.h"

namespace {

constexpr int kVisual = 0, kHidden = 1, kBackground = 2;
constexpr int kBall = 7;

// User plus system time of this process so far, in seconds.
double cpu_seconds() {
  std::ifstream file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// How often the main thread gave up the processor by itself: its wake-ups.
long voluntary_switches() {
  std::ifstream file("/proc/self/status");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return 0;
}

void wait_for_retrace() {
  while (inportb(0x3DA) & 8) {
  }
  while (!(inportb(0x3DA) & 8)) {
  }
}

// Stripes and blocks of many colours, so that no two neighbours match.
void draw_picture() {
  fg_setpage(kBackground);
  for (int y = 0; y < kit::kPageHeight; y += 4) {
    for (int x = 0; x < kit::kPageWidth; x += 8) {
      fg_setcolor((x / 8 * 7 + y / 4 * 3) % 256);
      fg_rect(x, x + 7, y, y + 3);
    }
  }
  fg_copypage(kBackground, kHidden);
  fg_copypage(kBackground, kVisual);
}

struct Ball {
  int x, y, dx, dy;

  void move() {
    if (x + dx < 0 || x + dx + kBall > kit::kPageWidth) dx = -dx;
    if (y + dy < 0 || y + dy + kBall > kit::kPageHeight) dy = -dy;
    x += dx;
    y += dy;
  }
};

// Scale, sound and mouse as the game takes them.
host::SdlOptions options_from_environment() {
  host::Settings settings;
  std::string error;
  if (!host::settings_from_environment(&settings, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  return {settings.scale, settings.audio, settings.mouse};
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 20;
  int width = argc > 3 ? std::atoi(argv[2]) : 960;
  int height = argc > 3 ? std::atoi(argv[3]) : 720;

  kit::reset();
  std::string why;
  auto window = host::SdlHost::open(options_from_environment(), &why);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", why.c_str());
    return 1;
  }
  window->start();
  fg_setmode(19);
  for (int page = 1; page < kit::kPageCount; ++page) fg_allocate(page);
  SDL_SetWindowSize(window->window(), width, height);
  draw_picture();

  std::array<Ball, 4> balls{{{20, 30, 2, 2}, {100, 60, -2, 2}, {200, 120, 2, -2}, {280, 170, -2, -2}}};
  // Let the window settle before the clock starts.
  kit::wait_ns(500000000);
  double cpu_start = cpu_seconds();
  long switches_start = voluntary_switches();
  int64_t start = kit::now_ns();
  int64_t presents_start = window->presents();
  int64_t frames = 0;
  while (kit::now_ns() - start < int64_t(seconds * 1e9)) {
    std::array<Ball, 4> old = balls;
    fg_setpage(kHidden);
    for (const Ball& b : old) fg_transfer(b.x, b.x + kBall - 1, b.y, b.y + kBall - 1, b.x, b.y + kBall - 1, kBackground, kHidden);
    for (Ball& b : balls) {
      b.move();
      fg_setcolor(15);
      fg_rect(b.x, b.x + kBall - 1, b.y, b.y + kBall - 1);
    }
    wait_for_retrace();
    for (int i = 0; i < 4; ++i) {
      int x1 = std::min(old[i].x, balls[i].x), x2 = std::max(old[i].x, balls[i].x) + kBall - 1;
      int y1 = std::min(old[i].y, balls[i].y), y2 = std::max(old[i].y, balls[i].y) + kBall - 1;
      fg_transfer(x1, x2, y1, y2, x1, y2, kHidden, kVisual);
    }
    ++frames;
  }
  double elapsed = double(kit::now_ns() - start) / 1e9;
  double cpu = cpu_seconds() - cpu_start;
  double wakeups = double(voluntary_switches() - switches_start) / elapsed;
  int64_t presents = window->presents() - presents_start;
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window(), &w, &h);
  window.reset();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("window %dx%d  frames %lld  presents %lld  wake-ups %.0f/s  cpu %.2f%% of a core  peak rss %ld KiB\n",
              w, h, static_cast<long long>(frames), static_cast<long long>(presents), wakeups, 100 * cpu / elapsed,
              usage.ru_maxrss);
  return 0;
}
