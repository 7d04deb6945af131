// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdio>

#include "host/geometry.h"
#include "kit/plain_text.h"
#include "kit/video.h"

namespace host {

namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr char kTitle[] = "VORTELIX";
// How long the title tells of a screenshot.
constexpr int64_t kShotTitleNs = int64_t{4000} * 1000000;

std::string file_name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::vector<Rect> usable_screens() {
  std::vector<Rect> screens;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) screens.push_back({r.x, r.y, r.w, r.h});
  }
  return screens;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& placement_file, std::string* error) {
  std::optional<WindowPlacement> remembered;
  if (!placement_file.empty()) remembered = load_window_conf(placement_file);
  if (remembered) remembered = fit_to_screens(*remembered, usable_screens(), kit::kPageWidth, kit::kPageHeight);
  SDL_Window* window;
  if (remembered) {
    const Rect& a = remembered->area;
    window = SDL_CreateWindow(kTitle, a.x, a.y, a.w, a.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  } else {
    window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth, kDefaultHeight,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  }
  if (!window) {
    *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlWindow> opened(new SdlWindow(window, placement_file));
  // Below this the integer mode could not show the whole picture.
  SDL_SetWindowMinimumSize(window, kit::kPageWidth, kit::kPageHeight);
  if (remembered && !remembered->fullscreen) opened->unfitted_ = remembered;
  opened->remember_placement();
  if (remembered) opened->placement_.area = remembered->area;
  if (remembered && remembered->fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  return opened;
}

SdlWindow::SdlWindow(SDL_Window* window, const std::string& placement_file)
    : window_(window), placement_file_(placement_file) {}

SdlWindow::~SdlWindow() { SDL_DestroyWindow(window_); }

bool SdlWindow::fullscreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

void SdlWindow::set_fullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

// A hidden window needs no picture: it is drawn whole once it shows.
bool SdlWindow::shown() const { return !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)); }

// The place kept is that of the window's frame: a window manager puts the
// frame where a new window asks to be, so the window opens where it was.
// Back from fullscreen, the window is moved before the window manager gives
// it its frame again: the frame SDL tells of is then none, and the place
// worked out from it lies inside the frame. So the place is worked out
// again as the window goes fullscreen and as the program ends, when the
// frame is known.
void SdlWindow::remember_placement() {
  if (fullscreen()) return;
  Frame& f = placement_.frame;
  if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) f = Frame{};
  SDL_GetWindowPosition(window_, &placement_.area.x, &placement_.area.y);
  placement_.area.x -= f.left;
  placement_.area.y -= f.top;
  SDL_GetWindowSize(window_, &placement_.area.w, &placement_.area.h);
}

void SdlWindow::fit_to_frame_when_due() {
  if (unfitted_) fit_to_frame();
}

// A file that did not tell the frame, or told another window manager's, was
// fitted for the window alone: it is fitted again with the frame the window
// has, once the window manager has given it one.
void SdlWindow::fit_to_frame() {
  Frame f;
  if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) return;
  if (f.top == 0 && f.left == 0 && f.bottom == 0 && f.right == 0) return;
  WindowPlacement p = *unfitted_;
  unfitted_.reset();
  const Frame& was = p.frame;
  if (f.top == was.top && f.left == was.left && f.bottom == was.bottom && f.right == was.right) return;
  p.frame = f;
  const Rect before = p.area;
  p = fit_to_screens(p, usable_screens(), kit::kPageWidth, kit::kPageHeight);
  const Rect& a = p.area;
  if (a.x == before.x && a.y == before.y && a.w == before.w && a.h == before.h) return;
  SDL_SetWindowSize(window_, a.w, a.h);
  SDL_SetWindowPosition(window_, a.x + f.left, a.y + f.top);
}

void SdlWindow::keep_placement() {
  if (placement_file_.empty()) return;
  placement_.fullscreen = fullscreen();
  remember_placement();
  if (!save_window_conf(placement_file_, placement_)) {
    std::fprintf(stderr, "vortelix: cannot keep the window's place in %s\n", placement_file_.c_str());
  }
}

void SdlWindow::tell_of_shots(const std::vector<std::string>& written, int64_t now_ns) {
  const std::string told = written.empty() ? "no screenshot" : "saved " + kit::plain_text(file_name_of(written.front()));
  const std::string title = std::string(kTitle) + " - " + told;
  SDL_SetWindowTitle(window_, title.c_str());
  title_until_ns_ = now_ns + kShotTitleNs;
}

void SdlWindow::restore_title_when_due(int64_t now_ns) {
  if (title_until_ns_ == 0 || now_ns < title_until_ns_) return;
  SDL_SetWindowTitle(window_, kTitle);
  title_until_ns_ = 0;
}

}  // namespace host
