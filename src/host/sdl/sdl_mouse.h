// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer in the window: whether it is captured, and what it does then.
//
// Captured, the pointer is hidden and held in the window, its motion moves
// the game's mouse by page pixels and its buttons are the game's. Whether it
// should be captured is decided from the state alone (mouse_wanted()), and
// update() applies the difference, so that a new reason to let go is one
// more condition there rather than another handler toggling flags.
#pragma once

#include <cstdint>

#include "host/geometry.h"

struct SDL_Window;

namespace host {

struct MouseState {
  // The game may have the mouse at all (off: never captured).
  bool enabled = true;
  bool focused = false;
  // The player has not let the pointer go, or took it back with a click.
  // True at first, so that the pointer is taken when the window first gets
  // the focus; a focus loss lets it go until the next click.
  bool wanted = true;
  // The game stands still (host/pause.h): the pointer is free meanwhile.
  bool paused = false;
};

bool mouse_wanted(const MouseState& state);

class SdlMouse {
 public:
  SdlMouse(SDL_Window* window, bool enabled, bool focused);
  ~SdlMouse();
  SdlMouse(const SdlMouse&) = delete;
  SdlMouse& operator=(const SdlMouse&) = delete;

  bool captured() const { return captured_; }

  // The window got or lost the keyboard focus.
  void focus_changed(bool focused);
  // The player let the pointer go (a host key).
  void let_go();
  // The game stood still and goes on: the pointer is the game's again.
  void pause_changed(bool paused);
  void take_back();
  // Relative motion in window coordinates; `dest` is where the picture lands
  // in the window's drawable pixels.
  void motion(int xrel, int yrel, const Rect& dest);
  void button(uint8_t sdl_button, bool down);
  // A click the host took: its release is kept from the game too.
  void swallow(uint8_t sdl_button);

 private:
  void update();
  void capture();
  void release();

  SDL_Window* window_;
  MouseState state_;
  bool captured_ = false;
  // Buttons the kit was told are down.
  int buttons_down_ = 0;
  // A click that took the pointer back; its release is kept from the kit.
  int swallowed_buttons_ = 0;
  // Pointer motion not yet a whole page pixel: remainder / denominator.
  struct Fraction {
    int64_t remainder = 0, denominator = 1;
    // Adds numerator / denominator and takes out the whole part.
    int add(int64_t numerator, int64_t denominator);
  };
  Fraction motion_x_, motion_y_;
};

}  // namespace host
