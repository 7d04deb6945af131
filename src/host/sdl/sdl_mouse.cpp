// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_mouse.h"

#include <SDL.h>

#include "kit/host.h"
#include "kit/video.h"

namespace host {

namespace {

// Captures and frees the pointer and passes its motion and buttons to the kit. Handlers record
// what happened in state_ and call update(), which compares mouse_wanted() with captured_ and acts
// only on a difference, so calling it again is harmless. Motion and presses reach the kit only
// while captured. The bits returned here, 1 for left and 2 for right, index both buttons_down_ and
// swallowed_buttons_; other buttons give 0.
int button_bit(uint8_t sdl_button) {
  if (sdl_button == SDL_BUTTON_LEFT) return 1;
  if (sdl_button == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

}  // namespace

bool mouse_wanted(const MouseState& state) {
  return state.enabled && state.focused && state.wanted && !state.paused;
}

SdlMouse::SdlMouse(SDL_Window* window, bool enabled, bool focused) : window_(window) {
  state_.enabled = enabled;
  state_.focused = focused;
  update();
}

SdlMouse::~SdlMouse() {
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void SdlMouse::focus_changed(bool focused) {
  state_.focused = focused;
  if (!focused) state_.wanted = false;
  update();
}

void SdlMouse::let_go() {
  state_.wanted = false;
  update();
}

void SdlMouse::pause_changed(bool paused) {
  state_.paused = paused;
  update();
}

void SdlMouse::take_back() {
  state_.wanted = true;
  update();
}

void SdlMouse::update() {
  const bool wanted = mouse_wanted(state_);
  if (wanted && !captured_) capture();
  if (!wanted && captured_) release();
}

void SdlMouse::capture() {
  // Drivers without relative mode still report relative motion; the pointer
  // merely keeps moving on the desktop there.
  SDL_SetRelativeMouseMode(SDL_TRUE);
  SDL_ShowCursor(SDL_DISABLE);
  captured_ = true;
  motion_x_ = motion_y_ = Fraction{};
}

void SdlMouse::release() {
  SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_ShowCursor(SDL_ENABLE);
  captured_ = false;
  // Buttons still held are let go for the kit now: once captured_ is false, button() no longer
  // passes their release on.
  for (int bit : {1, 2}) {
    if (buttons_down_ & bit) kit::mouse_button(bit, false);
  }
  buttons_down_ = 0;
  motion_x_ = motion_y_ = Fraction{};
}

void SdlMouse::motion(int xrel, int yrel, const Rect& dest) {
  if (!captured_) return;
  // A page pixel measures dest.w / out_w * win_w / kPageWidth window
  // coordinates across (these differ from the drawable's pixels on
  // high-density displays); the remainders are kept in those units, exactly.
  int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
  SDL_GetWindowSizeInPixels(window_, &out_w, &out_h);
  SDL_GetWindowSize(window_, &win_w, &win_h);
  if (out_w <= 0 || out_h <= 0 || win_w <= 0 || win_h <= 0) return;
  // Widened to 64 bits before multiplying, as the product of three sizes can outgrow an int.
  int dx = motion_x_.add(int64_t(xrel) * kit::kPageWidth * out_w, int64_t(dest.w) * win_w);
  int dy = motion_y_.add(int64_t(yrel) * kit::kPageHeight * out_h, int64_t(dest.h) * win_h);
  if (dx || dy) kit::mouse_motion(dx, dy);
}

int SdlMouse::Fraction::add(int64_t numerator, int64_t denominator) {
  // The remainder counts in units of the old denominator, so after a change of window or picture
  // size it would mean a different distance; it is dropped.
  if (denominator != this->denominator) {
    this->denominator = denominator;
    remainder = 0;
  }
  remainder += numerator;
  // If a page pixel spans 3 window coordinates, two moves of 2 give 0 with 2/3 left, then 1 with
  // 1/3 left. Division rounds toward zero, so moves of -2 give 0 and then -1, the same in mirror
  // image.
  int64_t whole = remainder / denominator;
  remainder -= whole * denominator;
  return int(whole);
}

void SdlMouse::swallow(uint8_t sdl_button) { swallowed_buttons_ |= button_bit(sdl_button); }

void SdlMouse::button(uint8_t sdl_button, bool down) {
  int bit = button_bit(sdl_button);
  // Any button takes the pointer back, the middle one too, though its bit is 0 and leaves nothing
  // to swallow. Without focus or during a pause, the wish is kept and update() captures later.
  if (down && state_.enabled && !captured_) {
    state_.wanted = true;
    swallowed_buttons_ |= bit;
    update();
    return;
  }
  if (!bit) return;
  // Tested before captured_, so the mark is cleared even if the pointer was freed between press
  // and release.
  if (!down && (swallowed_buttons_ & bit)) {
    swallowed_buttons_ &= ~bit;
    return;
  }
  // A report that changes nothing stops here, so the XOR below is sure to set the bit on a press
  // and clear it on a release.
  if (!captured_ || down == bool(buttons_down_ & bit)) return;
  buttons_down_ ^= bit;
  kit::mouse_button(bit, down);
}

}  // namespace host
