// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/input.h"

#include <algorithm>
#include <array>

#include "kit/clock.h"
#include "kit/joystick.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "kit/video.h"

InputControl IO;

namespace {

struct KeyCode {
  unsigned char key;
  unsigned char aux;
};

// The numeric keypad's keys by direction bits; the impossible combinations
// (up with down, left with right) give nothing.
constexpr std::array<KeyCode, 16> keypadCodes = {{
    {0, 0},   // none
    {0, 72},  // up
    {0, 80},  // down
    {0, 0},   // up + down
    {0, 75},  // left
    {0, 71},  // up + left: Home
    {0, 79},  // down + left: End
    {0, 0},   // up + down + left
    {0, 77},  // right
    {0, 73},  // up + right: PgUp
    {0, 81},  // down + right: PgDn
    {0, 0},   // up + down + right
    {0, 0},   // left + right
    {0, 0},   // up + left + right
    {0, 0},   // down + left + right
    {0, 0},   // all four
}};

// A stick held over, like a key held down, gives its direction at once,
// again after the keyboard's repeat delay and then at its repeat rate, so
// that a short push moves the highlight by one entry.
constexpr int64_t kRepeatDelayNs = 500'000'000;
constexpr int64_t kRepeatEveryNs = 1'000'000'000 / 30;

}  // namespace

void InputControl::Setup() {
  fg_kbinit(0);
  kbHandler = 0;
  mousePresent = fg_mouseini() != -1;
  if (mousePresent) {
    fg_mousevis(0);
    centreX = fg_getmaxx() / 2 + 1;
    centreY = fg_getmaxy() / 2 + 1;
    minX = centreX - 2;
    maxX = centreX + 2;
    minY = centreY - 2;
    maxY = centreY + 2;
  }
  devices = 2;
  joyLeft = joyUp = -kit::kJoystickFull / 2;
  joyRight = joyDown = kit::kJoystickFull / 2;
}

void InputControl::Read() {
  key = aux = 0;
  joyButton2 = joyButtons = 0;
  mouseButton2 = mouseButtons = 0;
  mouseY = mouseX = 0;
  joyY = joyX = 0;
  direction = 0;
  tapped = 0;

  if (!kbHandler) fg_intkey(&key, &aux);
  joyPresent = static_cast<int16_t>(fg_joyconnected(1));
  devices = static_cast<int16_t>(joyPresent ? devices | 4 : devices & ~4);
  if ((devices & 4) && joyPresent) {
    joyButtons = static_cast<int16_t>(fg_button(1));
    joyButton2 = joyButtons & 2;
    int x, y;
    fg_joyposition(1, &x, &y);
    joyX = static_cast<int16_t>(x);
    joyY = static_cast<int16_t>(y);
  }
  if ((devices & 2) && mousePresent) {
    int x, y, buttons;
    fg_mousepos(&x, &y, &buttons);
    mouseX = x;
    mouseY = y;
    mouseButtons = buttons;
    mouseButton2 = mouseButtons & 2;
    int tx, ty;
    if (kit::take_tap(&tx, &ty)) {
      tapped = 1;
      tapX = static_cast<int16_t>(std::clamp(tx, -1, static_cast<int>(kit::kPageWidth)));
      tapY = static_cast<int16_t>(std::clamp(ty, -1, static_cast<int>(kit::kPageHeight)));
    }
  }
}

void InputControl::ReadKey() {
  Read();
  if (key || aux) return;
  if (devices == 1) return;
  if (joyButton2 || mouseButton2) {
    key = 27;
    return;
  }
  if (joyButtons || mouseButtons) {
    key = 13;
    return;
  }

  // A resting mouse leaves the direction to the joystick, which is measured
  // without touching the mouse.
  if ((devices & 4) && mouseX == centreX && mouseY == centreY) {
    unsigned char stick = 0;
    if (joyX < joyLeft) stick |= 4;
    if (joyX > joyRight) stick |= 8;
    if (joyY < joyUp) stick |= 1;
    if (joyY > joyDown) stick |= 2;
    const int64_t now = kit::now_ns();
    if (stick != joyHeld) {
      joyHeld = stick;
      joyRepeatNs = now + kRepeatDelayNs;
      direction = stick;
    } else if (stick != 0 && now >= joyRepeatNs) {
      // Polled less often than the rate, it repeats at every poll, with
      // nothing owed to catch up on.
      joyRepeatNs = std::max(joyRepeatNs + kRepeatEveryNs, now);
      direction = stick;
    }
  } else {
    if (mouseX < minX) direction |= 4;
    if (mouseX > maxX) direction |= 8;
    if (mouseY < minY) direction |= 1;
    if (mouseY > maxY) direction |= 2;
    fg_mousemov(centreX, centreY);
  }
  key = keypadCodes[direction].key;
  aux = keypadCodes[direction].aux;
}

void InputControl::Wait() {
  if (kbHandler) fg_waitfor(5);
  for (;;) {
    Read();
    if (mouseButtons || mouseButton2 || joyButtons || joyButton2 || key || aux) break;
    if (kbHandler && fg_kbtest(0)) break;
  }
  if (kbHandler) {
    while (fg_kbtest(0)) {
    }
  }
}
