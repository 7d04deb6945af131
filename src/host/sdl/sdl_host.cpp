// The window host runs on the game's own thread. The game never hands over
// control: it draws, then waits or polls through the kit, and every such
// wait and poll calls sleep_until_ns() or pump() here. Those handle the
// window's events (keys, mouse, resizes, closing), and a sleep also shows
// the newest picture and then blocks in SDL_WaitEventTimeout until the
// deadline, so an idle game costs next to nothing and an event still wakes
// it at once.
//
// The picture shown is the visual page as it stood at the latest emulated
// retrace: a refresh listener converts it into a texture when it changed.
// It reaches the screen at most once per frame of the host's display, with
// vsync, and only when something changed or the window asks to be redrawn.
// A present goes out just before a vblank that falls within the current
// sleep, so vsync holds it only briefly and never past the moment the game
// must run again.
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "kit/clock.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"

namespace host {

namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;
// How long before the display's vblank a present goes out: enough to be
// drawn in time, short enough that vsync holds it only briefly.
constexpr int64_t kPresentSlackNs = 2 * kNsPerMs;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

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

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(const SdlOptions& options, std::string* error) {
  std::unique_ptr<SdlHost> host(new SdlHost(options, steady_ns()));
  if (!host->create(error)) return nullptr;
  return host;
}

SdlHost::SdlHost(const SdlOptions& options, int64_t start_ns)
    : options_(options), start_ns_(start_ns), self_(std::make_shared<SdlHost*>(this)) {}

bool SdlHost::create(std::string* error) {
  auto fail = [&] {
    *error = SDL_GetError();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail();
  sdl_started_ = true;
  window_ = SDL_CreateWindow("VORTELIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth, kDefaultHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return fail();
  // Below this the integer mode could not show the whole picture.
  SDL_SetWindowMinimumSize(window_, kit::kPageWidth, kit::kPageHeight);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) return fail();
  // The pixel format windows mostly have, so that no renderer converts
  // while it scales.
  page_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kit::kPageWidth,
                            kit::kPageHeight);
  if (!page_) return fail();
  SDL_SetTextureScaleMode(page_, SDL_ScaleModeNearest);
  upload_page();
  note_display_rate();
  SDL_StartTextInput();
  if (options_.audio) audio_ = SdlAudio::open(this);
  if (options_.mouse && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) capture_mouse();
  return true;
}

SdlHost::~SdlHost() {
  // The sound goes first: its callback reads this host's clock.
  audio_.reset();
  if (kit::host() == this) kit::install_host(nullptr);
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (page_) SDL_DestroyTexture(page_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlHost::start() {
  kit::install_host(this);
  std::weak_ptr<SdlHost*> self = self_;
  kit::add_refresh_listener([self](int64_t) {
    if (auto host = self.lock()) (*host)->on_refresh();
  });
  // A reset kit may count its generations from where the old one stood.
  picture_known_ = false;
  if (audio_) audio_->play();
}

int64_t SdlHost::real_ns() { return steady_ns() - start_ns_; }

void SdlHost::pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void SdlHost::sleep_until_ns(int64_t t_ns) {
  for (;;) {
    pump();
    int64_t now = real_ns();
    int64_t show = present_time(now, t_ns);
    if (show <= now) {
      present();
      now = real_ns();
      show = kNever;
    }
    // After a quit request the kit ends the wait anyway: no use sitting it out.
    if (now >= t_ns || kit::quit_requested()) return;
    int64_t wait = std::min(show, t_ns) - now;
    if (wait >= kNsPerMs) {
      SDL_WaitEventTimeout(nullptr, int(std::min<int64_t>(wait / kNsPerMs, 1000)));
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
  }
}

bool SdlHost::fullscreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

void SdlHost::on_refresh() {
  uint64_t generation = kit::visual_generation();
  if (picture_known_ && generation == shown_generation_) return;
  picture_known_ = true;
  shown_generation_ = generation;
  kit::page_rgb(0, rgb_.data());
  upload_page();
  needs_present_ = true;
}

void SdlHost::upload_page() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(page_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kit::kPageHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    const kit::Rgb* from = &rgb_[y * kit::kPageWidth];
    for (int x = 0; x < kit::kPageWidth; ++x) row[x] = uint32_t(from[x].r) << 16 | from[x].g << 8 | from[x].b;
  }
  SDL_UnlockTexture(page_);
}

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: kit::request_quit(); break;
    case SDL_WINDOWEVENT: handle_window_event(event); break;
    // Every present draws the enlargement anew, so a lost one just needs a
    // present.
    case SDL_RENDER_TARGETS_RESET: needs_present_ = true; break;
    case SDL_KEYDOWN: handle_key_down(event); break;
    case SDL_KEYUP: handle_key_up(event); break;
    case SDL_TEXTINPUT: handle_text(event.text.text); break;
    case SDL_MOUSEMOTION: handle_motion(event.motion.xrel, event.motion.yrel); break;
    case SDL_MOUSEBUTTONDOWN: handle_button(event, true); break;
    case SDL_MOUSEBUTTONUP: handle_button(event, false); break;
    default: break;
  }
}

void SdlHost::handle_window_event(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: kit::request_quit(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: needs_present_ = true; break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: note_display_rate(); break;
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
  if (key.scancode == SDL_SCANCODE_F11 || alt_enter || ctrl_f10) {
    swallowed_[key.scancode] = true;
    if (event.key.repeat) return;
    if (ctrl_f10) {
      release_mouse();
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
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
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
  needs_present_ = true;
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

void SdlHost::note_display_rate() {
  SDL_DisplayMode mode;
  int hz = 60;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
  frame_ns_ = kNsPerSecond / hz;
}

// A present waits for the display's next vblank. The game must run again at
// the end of this sleep, or it misses the emulated retrace it waits for, so
// the picture goes out only when that vblank comes before then, and only
// shortly before it. The vblanks are reckoned from the end of the last
// present, which vsync lines up with one. kNever: not in this sleep.
int64_t SdlHost::present_time(int64_t now, int64_t t_ns) const {
  if (!needs_present_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) return kNever;
  int64_t vblank = last_present_ns_ + ((now - last_present_ns_) / frame_ns_ + 1) * frame_ns_;
  if (vblank > t_ns) return kNever;
  return std::max(now, vblank - kPresentSlackNs);
}

void SdlHost::present() {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  PictureGeometry geometry = picture_geometry(options_.scale, out_w, out_h);
  SDL_Texture* picture = options_.scale == Scale::sharp ? prescale(geometry) : page_;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect dest = sdl_rect(geometry.dest);
  SDL_RenderCopy(renderer_, picture, nullptr, &dest);
  SDL_RenderPresent(renderer_);
  needs_present_ = false;
  last_present_ns_ = real_ns();
  ++presents_;
}

// The whole-pixel enlargement, rendered into a texture that is then
// stretched smoothly; the page itself where the renderer cannot.
SDL_Texture* SdlHost::prescale(const PictureGeometry& geometry) {
  int w = kit::kPageWidth * geometry.prescale_x;
  int h = kit::kPageHeight * geometry.prescale_y;
  if (!prescaled_ || prescaled_w_ != w || prescaled_h_ != h) {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
    prescaled_w_ = w;
    prescaled_h_ = h;
    if (!prescaled_) return page_;
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  }
  if (SDL_SetRenderTarget(renderer_, prescaled_) != 0) return page_;
  SDL_RenderCopy(renderer_, page_, nullptr, nullptr);
  return prescaled_;
}

}  // namespace host
