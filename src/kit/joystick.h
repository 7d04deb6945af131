// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated joystick: one stick with two buttons, joystick number 1,
// which the host connects and disconnects as gamepads come and go.
#pragma once

// 1 while joystick n is connected, else 0.
int fg_joyconnected(int n);
// Button bits of joystick n: 1 the first button, 2 the second; 0 when it is
// not connected.
int fg_button(int n);
// The stick's position, each axis from -kit::kJoystickFull (left, up) to
// +kit::kJoystickFull (right, down), 0 at rest; 0, 0 when not connected.
void fg_joyposition(int n, int* x, int* y);

namespace kit {

constexpr int kJoystickFull = 32767;

// A host connects and moves the stick through kit/host.h.

}  // namespace kit
