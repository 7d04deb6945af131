// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/joystick.h"

#include <algorithm>

#include "kit/internal.h"

namespace kit {
namespace {

// Host input is written into one shared stick state, which the fg_ queries read back only for
// number 1 while it is present.
struct Joystick {
  bool present = false;
  int buttons = 0;
  int x = 0;
  int y = 0;
};

Joystick joystick;

bool is_ours(int n) { return n == 1 && joystick.present; }

}  // namespace

namespace detail {

void set_joystick_present(bool present) {
  // Starting from a blank state, on connecting as well as disconnecting, keeps buttons and axes of
  // an earlier connection from showing up again.
  joystick = Joystick{};
  joystick.present = present;
}

void joystick_buttons(int bits) {
  // Bits beyond the two buttons are dropped: 7 is kept as 3.
  if (joystick.present) joystick.buttons = bits & 3;
}

void joystick_axes(int x, int y) {
  if (!joystick.present) return;
  joystick.x = std::clamp(x, -kJoystickFull, kJoystickFull);
  joystick.y = std::clamp(y, -kJoystickFull, kJoystickFull);
}

void reset_joystick() { joystick = Joystick{}; }

}  // namespace detail
}  // namespace kit

int fg_joyconnected(int n) { return kit::is_ours(n) ? 1 : 0; }

int fg_button(int n) { return kit::is_ours(n) ? kit::joystick.buttons : 0; }

void fg_joyposition(int n, int* x, int* y) {
  *x = kit::is_ours(n) ? kit::joystick.x : 0;
  *y = kit::is_ours(n) ? kit::joystick.y : 0;
}
