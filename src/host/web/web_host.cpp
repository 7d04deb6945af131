// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "host/web/dom_keys.h"
#include "kit/clock.h"
#include "kit/joystick.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"

// The page's side, in web_page.js.
extern "C" {
void web_page_start(int audio, int mouse, int scale, char* code, char* key, int text_size);
void web_page_present(const uint8_t* rgba);
void web_page_hold(int refresh);
int web_page_holding();
void web_store_load(const char* name);
void web_store_save(const char* name);
}

namespace host {
namespace {

constexpr int64_t kNsPerMs = 1'000'000;
// The longest the browser goes without a turn while the game runs behind the
// clock, so that the page still draws, hears its events and keeps the sound
// fed (its callback asks for 21 ms at a time).
constexpr int64_t kLongestBusyNs = 15 * kNsPerMs;
// Paced by holds, a timeline that fell this far behind the real clock picks
// up from now rather than racing to catch up.
constexpr int64_t kLongestLagNs = 100 * kNsPerMs;
// How often a hold looks whether the page said to go on, and a pause.
constexpr double kHoldPollMs = 10;
constexpr double kPausePollMs = 50;
// A turn that came back this much later than asked was kept from the page
// (a hidden or frozen page gets its timers late, or not at all).
constexpr int64_t kLongestAbsenceNs = 250 * kNsPerMs;
// A tap holds the left button down for this many refreshes: long enough for
// the play loop, which reads the mouse at least every second refresh.
constexpr int kTapRefreshes = 4;
constexpr int kTextSize = 64;
constexpr int kMostFramesPerCall = 4096;

WebHost* page_host = nullptr;
char key_code[kTextSize];
char key_name[kTextSize];
std::array<int16_t, kMostFramesPerCall> samples;
std::array<int, 6> layout_numbers;

int scale_number(Scale scale) {
  switch (scale) {
    case Scale::sharp: return 0;
    case Scale::nearest: return 1;
    case Scale::integer: return 2;
  }
  return 0;
}

}  // namespace

bool WebHost::FileState::operator==(const FileState& other) const {
  return exists == other.exists && inode == other.inode && size == other.size && mtime_ns == other.mtime_ns;
}

WebHost::WebHost(WebOptions options) : options_(std::move(options)), start_ms_(emscripten_get_now()) {}

WebHost::~WebHost() { finish(); }

void WebHost::finish() {
  if (page_host != this) return;
  take_picture(false);
  present();
  save_changed_files();
  if (kit::host() == this) kit::install_host(nullptr);
  refreshing_.reset();
  page_host = nullptr;
}

void WebHost::start() {
  for (const std::string& name : options_.stored_files) web_store_load(name.c_str());
  options_.stored_files.insert(options_.stored_files.end(), options_.saved_files.begin(), options_.saved_files.end());
  file_states_.assign(options_.stored_files.size(), FileState{});
  save_changed_files();
  page_host = this;
  kit::install_host(this);
  refreshing_ = kit::add_refresh_listener([this](int64_t refresh) { on_refresh(refresh); });
  page_.forget();
  web_page_start(options_.audio, options_.mouse, scale_number(options_.scale), key_code, key_name, kTextSize);
}

int64_t WebHost::clock_ns() const { return static_cast<int64_t>((emscripten_get_now() - start_ms_) * kNsPerMs); }

int64_t WebHost::real_ns() { return (paused_ ? paused_at_ns_ : clock_ns()) - frozen_ns_; }

void WebHost::sleep_until_ns(int64_t t_ns) {
  if (ahead_due() && presented_refresh_ != refresh_) take_picture(true);
  for (;;) {
    const int64_t now = real_ns();
    if ((now >= t_ns && !paused_) || kit::quit_requested()) return;
    yield_ms(paused_ ? kPausePollMs : std::ceil(static_cast<double>(t_ns - now) / kNsPerMs));
  }
}

void WebHost::on_pause(bool paused) {
  if (paused == paused_) return;
  if (paused) {
    paused_at_ns_ = clock_ns();
    on_keyboard_lost();
    on_pointer_released();
  } else {
    frozen_ns_ += clock_ns() - paused_at_ns_;
  }
  paused_ = paused;
}

// The page's events arrive in the browser's turns, straight into the kit.
void WebHost::pump() {
  take_stored_changes();
  if (realtime() && real_ns() - last_yield_ns_ > kLongestBusyNs) yield_ms(0);
}

void WebHost::yield_ms(double ms) {
  present();
  const int64_t asked_ns = static_cast<int64_t>(std::max(ms, 0.0) * kNsPerMs);
  const int64_t before = clock_ns(), frozen_before = frozen_ns_;
  emscripten_sleep(static_cast<unsigned>(std::max(ms, 0.0)));
  // A pause that ended meanwhile is left out already.
  const int64_t late = clock_ns() - before - asked_ns - (frozen_ns_ - frozen_before);
  if (late > kLongestAbsenceNs && !paused_) frozen_ns_ += late;
  last_yield_ns_ = real_ns();
}

void WebHost::on_refresh(int64_t refresh) {
  refresh_ = refresh;
  if (tap_refreshes_left_ > 0 && --tap_refreshes_left_ == 0) on_pointer_button(1, false);
  take_picture(ahead_due());
  save_changed_files();
  take_stored_changes();
  if (!realtime()) pace(refresh);
}

bool WebHost::ahead_due() const { return options_.present == Present::early && realtime() && kit::awaiting_retrace(); }

// The picture shown is the visual page as it stood at the latest retrace,
// or the hidden page the game waits to copy.
void WebHost::take_picture(bool ahead) {
  if (!(ahead ? page_.take_ahead(&changed_) : page_.take_changes(&changed_))) return;
  const kit::Rgb* rgb = page_.rgb();
  for (const Rect& r : changed_) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        const size_t i = size_t(y) * kit::kPageWidth + x;
        rgba_[4 * i] = rgb[i].r;
        rgba_[4 * i + 1] = rgb[i].g;
        rgba_[4 * i + 2] = rgb[i].b;
        rgba_[4 * i + 3] = 255;
      }
    }
  }
  needs_present_ = true;
}

void WebHost::pace(int64_t refresh) {
  if (paused_) {
    while (paused_) yield_ms(kPausePollMs);
    origin_known_ = false;
  }
  if (next_hold_ < options_.holds.size() && options_.holds[next_hold_] == refresh) {
    ++next_hold_;
    hold(refresh);
  }
  const int64_t start = kit::refresh_start_ns(refresh);
  const int64_t now = real_ns();
  if (!origin_known_ || now - (origin_ns_ + start) > kLongestLagNs) {
    origin_ns_ = now - start;
    origin_known_ = true;
  }
  const int64_t due = origin_ns_ + start;
  if (now < due) {
    yield_ms(static_cast<double>(due - now) / kNsPerMs);
  } else if (now - last_yield_ns_ > kLongestBusyNs) {
    yield_ms(0);
  }
}

void WebHost::hold(int64_t refresh) {
  present();
  web_page_hold(static_cast<int>(refresh));
  while (web_page_holding()) yield_ms(kHoldPollMs);
  // The time held is no part of the timeline.
  origin_known_ = false;
}

WebHost::FileState WebHost::file_state(const char* name) const {
  FileState state;
  struct stat info {};
  if (stat(name, &info) == 0) {
    state.exists = true;
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.mtime_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  }
  return state;
}

void WebHost::save_changed_files() {
  for (size_t i = 0; i < options_.stored_files.size(); ++i) {
    const char* name = options_.stored_files[i].c_str();
    const FileState state = file_state(name);
    if (state == file_states_[i]) continue;
    file_states_[i] = state;
    if (state.exists) web_store_save(name);
  }
}

// A file another page stored is taken as this page's own: it is not stored
// back, and the game hears of it at its next step, not in the middle of one.
void WebHost::on_stored(const char* name) {
  const size_t taken = options_.stored_files.size() - options_.saved_files.size();
  for (size_t i = 0; i < taken; ++i) {
    if (options_.stored_files[i] != name) continue;
    web_store_load(name);
    file_states_[i] = file_state(name);
    stored_elsewhere_ = true;
  }
}

void WebHost::take_stored_changes() {
  if (!stored_elsewhere_) return;
  stored_elsewhere_ = false;
  if (options_.stored_elsewhere) options_.stored_elsewhere();
}

void WebHost::present() {
  if (!needs_present_) return;
  needs_present_ = false;
  presented_refresh_ = refresh_;
  web_page_present(rgba_.data());
}

bool WebHost::on_key(const char* code, const char* key, bool down, bool repeat, bool ctrl, bool meta) {
  const DomKey k = dom_key(code, key, ctrl, meta);
  if (!down) {
    if (k.scan != 0) {
      held_[k.scan] = false;
      kit::key_up(k.scan);
    }
    return k.game_key;
  }
  if (!repeat && k.scan != 0) {
    held_[k.scan] = true;
    kit::key_down(k.scan);
  }
  if (k.key != 0 || k.aux != 0) kit::key_typed(k.key, k.aux);
  return k.game_key;
}

void WebHost::on_keyboard_lost() {
  for (size_t scan = 0; scan < held_.size(); ++scan) {
    if (held_[scan]) kit::key_up(static_cast<uint8_t>(scan));
  }
  held_.fill(false);
}

// A page pixel measures dest.w / 320 device pixels across and dest.h / 200
// down; the fractions are kept for the next motion.
void WebHost::on_pointer_motion(double dx, double dy) {
  if (geometry_.dest.w <= 0 || geometry_.dest.h <= 0) return;
  motion_x_ += dx * kit::kPageWidth / geometry_.dest.w;
  motion_y_ += dy * kit::kPageHeight / geometry_.dest.h;
  const double whole_x = std::trunc(motion_x_);
  const double whole_y = std::trunc(motion_y_);
  motion_x_ -= whole_x;
  motion_y_ -= whole_y;
  if (whole_x != 0 || whole_y != 0) kit::mouse_motion(static_cast<int>(whole_x), static_cast<int>(whole_y));
}

void WebHost::on_pointer_button(int bit, bool down) {
  if ((bit != 1 && bit != 2) || down == ((buttons_down_ & bit) != 0)) return;
  buttons_down_ ^= bit;
  kit::mouse_button(bit, down);
}

void WebHost::on_pointer_released() {
  for (int bit : {1, 2}) on_pointer_button(bit, false);
  motion_x_ = motion_y_ = 0;
  tap_refreshes_left_ = 0;
}

void WebHost::on_pointer_tap(int x, int y) {
  kit::mouse_tap(x, y);
  on_pointer_button(1, true);
  tap_refreshes_left_ = kTapRefreshes;
}

void WebHost::on_gamepad(bool connected, int buttons, int x, int y) {
  if (!connected) {
    pad_keys_.release();
    if (fg_joyconnected(1)) kit::set_joystick_present(false);
    return;
  }
  if (!fg_joyconnected(1)) kit::set_joystick_present(true);
  kit::joystick_buttons(buttons & 3);
  kit::joystick_axes(x, y);
  pad_keys_.feed((buttons & 4) != 0, (buttons & 8) != 0);
}

PictureGeometry WebHost::layout(int width, int height) {
  geometry_ = picture_geometry(options_.scale, width, height);
  return geometry_;
}

int64_t WebHost::stream_ns() { return realtime() ? kit::emulated_ns_at_real(real_ns()) : real_ns() - origin_ns_; }

void WebHost::render_audio(int16_t* out, int frames) { stream_.render(out, frames, stream_ns()); }

}  // namespace host

// What the page calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE int web_key(int down, int repeat, int ctrl, int meta) {
  if (!host::page_host) return 0;
  host::key_code[host::kTextSize - 1] = host::key_name[host::kTextSize - 1] = '\0';
  return host::page_host->on_key(host::key_code, host::key_name, down, repeat, ctrl, meta);
}

EMSCRIPTEN_KEEPALIVE void web_keyboard_lost() {
  if (host::page_host) host::page_host->on_keyboard_lost();
}

EMSCRIPTEN_KEEPALIVE void web_pointer_motion(double dx, double dy) {
  if (host::page_host) host::page_host->on_pointer_motion(dx, dy);
}

EMSCRIPTEN_KEEPALIVE void web_pointer_button(int bit, int down) {
  if (host::page_host) host::page_host->on_pointer_button(bit, down);
}

EMSCRIPTEN_KEEPALIVE void web_pointer_released() {
  if (host::page_host) host::page_host->on_pointer_released();
}

EMSCRIPTEN_KEEPALIVE void web_pointer_tap(int x, int y) {
  if (host::page_host) host::page_host->on_pointer_tap(x, y);
}

// Whether the game reads typed keys (a menu, the name entry) rather than
// held ones (play).
EMSCRIPTEN_KEEPALIVE int web_reads_typing() { return host::page_host && !kit::kb_handler_installed() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void web_pause(int paused) {
  if (host::page_host) host::page_host->on_pause(paused != 0);
}

EMSCRIPTEN_KEEPALIVE void web_stored(void) {
  host::key_code[host::kTextSize - 1] = '\0';
  if (host::page_host) host::page_host->on_stored(host::key_code);
}

EMSCRIPTEN_KEEPALIVE int web_refresh() {
  return host::page_host ? static_cast<int>(host::page_host->refresh()) : -1;
}

// The steering gamepad, as the page reads it: its A and B buttons as bits 1
// and 2, Start and Back as bits 4 and 8, its stick with the D-pad already
// weighed in; none: no joystick.
EMSCRIPTEN_KEEPALIVE void web_gamepad(int connected, int buttons, int x, int y) {
  if (host::page_host) host::page_host->on_gamepad(connected != 0, buttons, x, y);
}

// Answers the picture's place (x, y, w, h) and its whole-pixel prescale
// (x, y) in the drawable.
EMSCRIPTEN_KEEPALIVE const int* web_layout(int width, int height) {
  host::PictureGeometry g = host::page_host ? host::page_host->layout(width, height) : host::PictureGeometry{};
  host::layout_numbers = {g.dest.x, g.dest.y, g.dest.w, g.dest.h, g.prescale_x, g.prescale_y};
  return host::layout_numbers.data();
}

// Answers `frames` samples (at most 4096), silence without a host.
EMSCRIPTEN_KEEPALIVE const int16_t* web_audio(int frames) {
  frames = std::clamp(frames, 0, host::kMostFramesPerCall);
  if (host::page_host) {
    host::page_host->render_audio(host::samples.data(), frames);
  } else {
    std::fill(host::samples.begin(), host::samples.begin() + frames, int16_t{0});
  }
  return host::samples.data();
}

}  // extern "C"
