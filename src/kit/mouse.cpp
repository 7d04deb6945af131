// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/mouse.h"

#include <algorithm>

#include "kit/clock.h"
#include "kit/internal.h"
#include "kit/video.h"

namespace kit {
namespace {

// Host input changes a current state, its position clamped to the page, which mouse_peek() copies
// out and fg_mousepos() compares with the last state it reported to decide whether to let time
// pass. Taps take a separate path: one pending tap, kept unclamped, waits for take_tap() and does
// not move the pointer. Without a mouse, motion, buttons and taps are dropped and readings are all
// 0.
constexpr int kButtons = 2;

struct MouseState {
  int x = kPageWidth / 2;
  int y = kPageHeight / 2;
  int buttons = 0;
};

bool operator==(const MouseState& a, const MouseState& b) {
  return a.x == b.x && a.y == b.y && a.buttons == b.buttons;
}

struct Tap {
  bool pending = false;
  int x = 0;
  int y = 0;
};

struct Mouse {
  bool available = true;
  bool visible = false;
  MouseState now;
  MouseState reported;
  Tap tap;
};

Mouse mouse;

void place(int x, int y) {
  mouse.now.x = std::clamp(x, 0, kPageWidth - 1);
  mouse.now.y = std::clamp(y, 0, kPageHeight - 1);
}

}  // namespace

bool mouse_visible() { return mouse.visible; }

bool take_tap(int* x, int* y) {
  if (!mouse.tap.pending) return false;
  mouse.tap.pending = false;
  *x = mouse.tap.x;
  *y = mouse.tap.y;
  return true;
}

// Leaves mouse.reported alone, so a peek does not make the next fg_mousepos() look unchanged.
void mouse_peek(int* x, int* y, int* buttons) {
  const MouseState state = mouse.available ? mouse.now : MouseState{0, 0, 0};
  *x = state.x;
  *y = state.y;
  *buttons = state.buttons;
}

namespace detail {

// Only the flag changes: position and buttons are kept and read again once the mouse returns.
void set_mouse_available(bool available) { mouse.available = available; }

void mouse_motion(int dx, int dy) {
  if (mouse.available) place(mouse.now.x + dx, mouse.now.y + dy);
}

void mouse_button(int button, bool down) {
  // Numbers 1 and 2 are also the bits set below, so both held reads 3.
  if (!mouse.available || (button != 1 && button != 2)) return;
  if (down) {
    mouse.now.buttons |= button;
  } else {
    mouse.now.buttons &= ~button;
  }
}

void mouse_tap(int x, int y) {
  // A newer tap replaces one not yet taken.
  if (mouse.available) mouse.tap = Tap{true, x, y};
}

void reset_mouse() { mouse = Mouse{}; }

}  // namespace detail
}  // namespace kit

int fg_mouseini() { return kit::mouse.available ? kit::kButtons : -1; }

void fg_mousevis(int state) { kit::mouse.visible = state != 0; }

// A loop that waits for the mouse polls it without end, so a reading that
// shows nothing new since the last one lets a little time pass.
void fg_mousepos(int* x, int* y, int* buttons) {
  kit::mouse_peek(x, y, buttons);
  const kit::MouseState state{*x, *y, *buttons};
  const bool unchanged = state == kit::mouse.reported;
  kit::mouse.reported = state;
  if (unchanged) kit::poll_idle();
}

void fg_mousemov(int x, int y) {
  if (kit::mouse.available) kit::place(x, y);
}
