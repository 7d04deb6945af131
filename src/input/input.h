// SPDX-License-Identifier: GPL-2.0-or-later
// Keyboard, mouse and joystick polled into one record. For the menus, mouse
// and stick movement and the buttons come out as the key codes of the cursor
// keys, Enter and Esc.
#pragma once

#include <cstdint>

class InputControl {
 public:
  // Joystick direction thresholds: half of full deflection each way.
  int16_t joyLeft = 0;
  int16_t joyRight = 0;
  int16_t joyUp = 0;
  int16_t joyDown = 0;
  // Rest position of the mouse, to which it is moved back after each reading
  // of its movement.
  int16_t centreX = 0;
  int16_t centreY = 0;
  // Dead zone: a position outside it counts as a movement that way.
  int16_t minX = 0;
  int16_t maxX = 0;
  int16_t minY = 0;
  int16_t maxY = 0;
  // Direction bits of the last ReadKey: 1 up, 2 down, 4 left, 8 right.
  unsigned char direction = 0;
  int16_t mousePresent = 0;
  // A joystick is connected; every Read looks again, as gamepads come and go.
  int16_t joyPresent = 0;
  // Enabled pointing devices: 1 keyboard only, 2 mouse, 4 joystick (while
  // one is connected).
  int16_t devices = 0;
  int16_t mouseX = 0;
  int16_t mouseY = 0;
  // 1 left, 2 right.
  int16_t mouseButtons = 0;
  int16_t mouseButton2 = 0;
  // The stick's position, -kit::kJoystickFull to +kit::kJoystickFull.
  int16_t joyX = 0;
  int16_t joyY = 0;
  int16_t joyButtons = 0;
  int16_t joyButton2 = 0;
  // The kit's held-key handler is installed and the BIOS buffer is not read.
  int16_t kbHandler = 0;
  // Character code of the keystroke, or 0 and the extended code in aux.
  unsigned char key = 0;
  unsigned char aux = 0;
  // A touch screen's tap came with this Read's buttons, aimed at that page
  // pixel (which may lie off the page).
  int16_t tapped = 0;
  int16_t tapX = 0;
  int16_t tapY = 0;
  // The stick's direction bits as ReadKey last saw them, and when that
  // direction, held, is next due again (emulated nanoseconds).
  unsigned char joyHeld = 0;
  int64_t joyRepeatNs = 0;

  // The start-up's part: BIOS keyboard, hidden mouse cursor, rest position
  // at the screen's centre with a dead zone of two pixels each way, and the
  // stick's thresholds.
  void Setup();
  // One poll of every enabled device; fields describe this poll only.
  void Read();
  // Read, and when no key was typed, buttons and movement as key codes.
  void ReadKey();
  // Blocks until a key or a button is pressed (and, with the held-key
  // handler, released again).
  void Wait();
};

extern InputControl IO;
