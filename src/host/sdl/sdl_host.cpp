// The window host runs on the game's own thread. The game never hands over
// control: it draws, then waits or polls through the kit, and every such
// wait and poll calls sleep_until_ns() or pump() here. Those handle the
// window's events (keys, mouse, resizes, closing), and a sleep blocks in
// SDL_WaitEventTimeout until the deadline, so an idle game costs next to
// nothing and an event still wakes it at once.
//
// The picture shown is the visual page as it stood at the latest emulated
// retrace. A refresh listener, run at the start of every emulated refresh,
// compares it with the one before and, where it changed, enlarges just the
// changed regions in software into the window's surface and sends only
// those rectangles to the screen. The main menu's four moving balls thus
// cost four small rectangles a frame, however large the window, and no GPU
// or GL driver is involved. The whole window is drawn anew only when its
// size, its pixel layout or its visibility changed or it was uncovered.
// Presents follow the emulated retrace, at most one a refresh, without
// vsync: the copies the game makes after a retrace show at the next one.
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "host/png.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_diff.h"
#include "host/sdl/sdl_display_loss.h"
#include "host/sdl/sdl_gamepads.h"
#include "host/sdl/sdl_keys.h"
#include "kit/clock.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"

namespace host {

namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int64_t kNsPerMs = 1000000;

static_assert(SDL_NUM_SCANCODES == 512, "swallowed_ holds one flag per scancode");

int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int button_bit(uint8_t sdl_button) {
  if (sdl_button == SDL_BUTTON_LEFT) return 1;
  if (sdl_button == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

SDL_Rect sdl_rect(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

// Pixels that can be blended byte by byte: four bytes, eight bits a colour.
bool blendable(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(const SdlOptions& options, std::string* error) {
  std::unique_ptr<SdlHost> host(new SdlHost(options, steady_ns()));
  if (!host->create(error)) return nullptr;
  return host;
}

SdlHost::SdlHost(const SdlOptions& options, int64_t start_ns)
    : options_(options),
      start_ns_(start_ns),
      self_(std::make_shared<SdlHost*>(this)),
      rgb_(kit::kPageWidth * kit::kPageHeight),
      previous_rgb_(kit::kPageWidth * kit::kPageHeight),
      packed_(kit::kPageWidth * kit::kPageHeight) {}

namespace {

// The offscreen and dummy drivers are for tests, which ask for them by name.
bool shows_nothing(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && SDL_strcasecmp(asked, driver) == 0) return false;
  return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

}  // namespace

bool SdlHost::create(std::string* error) {
  auto fail = [&] {
    *error = SDL_GetError();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail();
  sdl_started_ = true;
  // Without a display SDL falls back to drivers that show nothing; a game
  // nobody can see must say so rather than run on invisibly.
  if (shows_nothing(SDL_GetCurrentVideoDriver())) {
    *error = std::string("no display: SDL found only its '") + SDL_GetCurrentVideoDriver() + "' video driver";
    return false;
  }
  watch_display_connection();
  // SDL would put the window's surface on a GL texture and redraw all of it
  // for every rectangle; X11 takes the rectangles themselves far more cheaply.
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  window_ = SDL_CreateWindow("VORTELIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth, kDefaultHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return fail();
  // Below this the integer mode could not show the whole picture.
  SDL_SetWindowMinimumSize(window_, kit::kPageWidth, kit::kPageHeight);
  if (!SDL_GetWindowSurface(window_)) return fail();
  present();
  SDL_StartTextInput();
  if (options_.audio) audio_ = SdlAudio::open(this);
  gamepads_ = std::make_unique<SdlGamepads>();
  if (options_.mouse && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) capture_mouse();
  return true;
}

SdlHost::~SdlHost() {
  // The sound goes first: its callback reads this host's clock.
  audio_.reset();
  gamepads_.reset();
  if (kit::host() == this) kit::install_host(nullptr);
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (shadow_) SDL_FreeSurface(shadow_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlHost::start() {
  kit::install_host(this);
  std::weak_ptr<SdlHost*> self = self_;
  kit::add_refresh_listener([self](int64_t) {
    if (auto host = self.lock()) (*host)->on_refresh();
  });
  // A reset kit may count its generations from where the old one stood,
  // and has forgotten the gamepads.
  picture_known_ = false;
  gamepads_->feed_kit();
  if (audio_) audio_->play();
}

int64_t SdlHost::real_ns() { return steady_ns() - start_ns_; }

// The kit pumps at every wait and poll, several times a frame. Asking the
// display for its events costs a round of system calls each time, so that
// is done at most once a millisecond; events already in SDL's queue (and
// those a wait was woken by) are handled at once.
void SdlHost::pump() {
  int64_t now = real_ns();
  if (now - display_asked_ns_ >= kNsPerMs) {
    SDL_PumpEvents();
    display_asked_ns_ = now;
  }
  handle_queued();
}

void SdlHost::handle_queued() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

// SDL_WaitEventTimeout asks the display for events before it blocks and
// returns as soon as there are any; a wait that timed out had none, so the
// display need not be asked again. The wait is rounded up to SDL's whole
// milliseconds, so that one wake-up mostly does: it ends at most a
// millisecond late, which the kit's clock takes in its stride, where
// rounding down would wake twice.
void SdlHost::sleep_until_ns(int64_t t_ns) {
  for (;;) {
    int64_t now = real_ns();
    // After a quit request the kit ends the wait anyway: no use sitting it out.
    if (now >= t_ns || kit::quit_requested()) return;
    int64_t wait = t_ns - now;
    if (wait < kNsPerMs) {
      pump();
      std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    } else {
      // Whole milliseconds rounded down, the rest slept exactly above, so that
      // refreshes start on time rather than up to a millisecond late.
      bool woken = SDL_WaitEventTimeout(nullptr, int(std::min<int64_t>(wait / kNsPerMs, 1000)));
      display_asked_ns_ = real_ns();
      if (woken) handle_queued();
    }
  }
}

int SdlHost::gamepads() const { return gamepads_->connected(); }

bool SdlHost::fullscreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

void SdlHost::on_refresh() {
  // A hidden window needs no picture: it is drawn whole once it shows.
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
    picture_known_ = false;
    damage_.clear();
    return;
  }
  uint64_t generation = kit::visual_generation();
  if (!picture_known_ || generation != shown_generation_) {
    shown_generation_ = generation;
    rgb_.swap(previous_rgb_);
    kit::page_rgb(0, rgb_.data());
    if (!picture_known_) {
      picture_known_ = true;
      pack({0, 0, kit::kPageWidth, kit::kPageHeight});
      redraw_all_ = true;
    } else {
      for (const Rect& region : changed_.find(previous_rgb_.data(), rgb_.data())) {
        pack(region);
        damage_.push_back(region);
      }
    }
  }
  if (redraw_all_ || !damage_.empty()) present();
}

void SdlHost::pack(const Rect& region) {
  for (int y = region.y; y < region.y + region.h; ++y) {
    for (int x = region.x; x < region.x + region.w; ++x) {
      const kit::Rgb& c = rgb_[y * kit::kPageWidth + x];
      packed_[y * kit::kPageWidth + x] = uint32_t(c.r) << layout_.r_shift | uint32_t(c.g) << layout_.g_shift |
                                         uint32_t(c.b) << layout_.b_shift | layout_.alpha;
    }
  }
}

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: kit::request_quit(); break;
    case SDL_WINDOWEVENT: handle_window_event(event); break;
    case SDL_KEYDOWN: handle_key_down(event); break;
    case SDL_KEYUP: handle_key_up(event); break;
    case SDL_TEXTINPUT: handle_text(event.text.text); break;
    case SDL_MOUSEMOTION: handle_motion(event.motion.xrel, event.motion.yrel); break;
    case SDL_MOUSEBUTTONDOWN: handle_button(event, true); break;
    case SDL_MOUSEBUTTONUP: handle_button(event, false); break;
    default: gamepads_->handle(event); break;
  }
}

void SdlHost::handle_window_event(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: kit::request_quit(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: redraw_all_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (options_.mouse && capture_on_focus_) capture_mouse();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: release_mouse(); break;
    default: break;
  }
}

void SdlHost::handle_key_down(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  bool alt_enter = (key.mod & KMOD_ALT) && enter;
  bool ctrl_f10 = (key.mod & KMOD_CTRL) && key.scancode == SDL_SCANCODE_F10;
  bool f12 = key.scancode == SDL_SCANCODE_F12;
  if (key.scancode == SDL_SCANCODE_F11 || alt_enter || ctrl_f10 || f12) {
    swallowed_[key.scancode] = true;
    if (event.key.repeat) return;
    if (ctrl_f10) {
      release_mouse();
    } else if (f12) {
      take_screenshots();
    } else {
      toggle_fullscreen();
    }
    return;
  }
  if (!event.key.repeat) {
    uint8_t scan = pc_scan_code(key.scancode);
    if (scan) kit::key_down(scan);
  }
  Keystroke typed = control_keystroke(key.scancode, key.mod);
  if (typed.key || typed.aux) kit::key_typed(typed.key, typed.aux);
}

void SdlHost::handle_key_up(const SDL_Event& event) {
  SDL_Scancode scancode = event.key.keysym.scancode;
  if (swallowed_[scancode]) {
    swallowed_[scancode] = false;
    return;
  }
  uint8_t scan = pc_scan_code(scancode);
  if (scan) kit::key_up(scan);
}

void SdlHost::handle_text(const char* text) {
  for (const char* c = text; *c; ++c) {
    auto ch = static_cast<unsigned char>(*c);
    if (ch >= 32 && ch <= 126) kit::key_typed(ch, 0);
  }
}

void SdlHost::handle_motion(int xrel, int yrel) {
  if (!captured_) return;
  // A page pixel measures dest.w / out_w * win_w / kPageWidth window
  // coordinates across (these differ from the drawable's pixels on
  // high-density displays); the remainders are kept in those units, exactly.
  int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
  SDL_GetWindowSizeInPixels(window_, &out_w, &out_h);
  SDL_GetWindowSize(window_, &win_w, &win_h);
  if (out_w <= 0 || out_h <= 0 || win_w <= 0 || win_h <= 0) return;
  Rect dest = picture_geometry(options_.scale, out_w, out_h).dest;
  int dx = motion_x_.add(int64_t(xrel) * kit::kPageWidth * out_w, int64_t(dest.w) * win_w);
  int dy = motion_y_.add(int64_t(yrel) * kit::kPageHeight * out_h, int64_t(dest.h) * win_h);
  if (dx || dy) kit::mouse_motion(dx, dy);
}

int SdlHost::Fraction::add(int64_t numerator, int64_t denominator) {
  if (denominator != this->denominator) {
    this->denominator = denominator;
    remainder = 0;
  }
  remainder += numerator;
  int64_t whole = remainder / denominator;
  remainder -= whole * denominator;
  return int(whole);
}

void SdlHost::handle_button(const SDL_Event& event, bool down) {
  int bit = button_bit(event.button.button);
  if (down && options_.mouse && !captured_) {
    capture_mouse();
    swallowed_buttons_ |= bit;
    return;
  }
  if (!bit) return;
  if (!down && (swallowed_buttons_ & bit)) {
    swallowed_buttons_ &= ~bit;
    return;
  }
  if (!captured_ || down == bool(buttons_down_ & bit)) return;
  buttons_down_ ^= bit;
  kit::mouse_button(bit, down);
}

void SdlHost::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_all_ = true;
}

// What is on the screen is the visual page, so the shots are taken from it
// rather than from the window, at the page's own size and at 4:3.
void SdlHost::take_screenshots() {
  std::vector<std::string> written;
  std::string error;
  if (!save_screenshots(options_.shot_folder, std::time(nullptr), &written, &error)) {
    std::fprintf(stderr, "vortelix: no screenshot: %s\n", error.c_str());
    return;
  }
  for (const std::string& path : written) std::fprintf(stderr, "vortelix: screenshot %s\n", path.c_str());
}

void SdlHost::capture_mouse() {
  // Drivers without relative mode still report relative motion; the pointer
  // merely keeps moving on the desktop there.
  SDL_SetRelativeMouseMode(SDL_TRUE);
  SDL_ShowCursor(SDL_DISABLE);
  captured_ = true;
  motion_x_ = motion_y_ = Fraction{};
}

void SdlHost::release_mouse() {
  if (captured_) {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
  }
  captured_ = false;
  capture_on_focus_ = false;
  for (int bit : {1, 2}) {
    if (buttons_down_ & bit) kit::mouse_button(bit, false);
  }
  buttons_down_ = 0;
  motion_x_ = motion_y_ = Fraction{};
}

void SdlHost::present() {
  // Whatever keeps the picture from being drawn now, it is drawn whole next time.
  auto put_off = [this] {
    damage_.clear();
    redraw_all_ = true;
  };
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  SDL_Surface* canvas = surface ? canvas_for(surface) : nullptr;
  if (!canvas) {
    put_off();
    return;
  }
  if (!scaler_ || scaler_->width() != canvas->w || scaler_->height() != canvas->h) {
    scaler_.emplace(options_.scale, canvas->w, canvas->h);
    redraw_all_ = true;
  }
  if (canvas->format->format != packed_format_) {
    const SDL_PixelFormat& f = *canvas->format;
    packed_format_ = f.format;
    layout_ = {f.Rshift, f.Gshift, f.Bshift, f.Amask};
    pack({0, 0, kit::kPageWidth, kit::kPageHeight});
    redraw_all_ = true;
  }
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) {
    put_off();
    return;
  }
  auto* pixels = static_cast<uint32_t*>(canvas->pixels);
  std::vector<SDL_Rect> rects;
  if (redraw_all_) {
    scaler_->draw_all(packed_.data(), SDL_MapRGB(canvas->format, 0, 0, 0), pixels, canvas->pitch);
    rects.push_back({0, 0, canvas->w, canvas->h});
  } else {
    for (const Rect& region : damage_) {
      Rect reach = scaler_->reach(region);
      if (reach.w <= 0 || reach.h <= 0) continue;
      scaler_->draw(packed_.data(), reach, pixels, canvas->pitch);
      rects.push_back(sdl_rect(reach));
    }
  }
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  damage_.clear();
  redraw_all_ = false;
  if (rects.empty()) return;
  if (canvas != surface) {
    for (SDL_Rect r : rects) SDL_BlitSurface(canvas, &r, surface, &r);
  }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
  ++presents_;
}

// The window's surface itself, or the shadow of its size.
SDL_Surface* SdlHost::canvas_for(SDL_Surface* window_surface) {
  if (blendable(window_surface->format)) return window_surface;
  if (shadow_ && (shadow_->w != window_surface->w || shadow_->h != window_surface->h)) {
    SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
  }
  if (!shadow_) {
    shadow_ = SDL_CreateRGBSurfaceWithFormat(0, window_surface->w, window_surface->h, 32, SDL_PIXELFORMAT_RGB888);
    redraw_all_ = true;
  }
  return shadow_;
}

}  // namespace host
