// SPDX-License-Identifier: GPL-2.0-or-later
// Resets of the kit's modules, called by kit::reset() only, and the input
// they take, applied by kit::feed() only.
#pragma once

#include <cstdint>

namespace kit::detail {

void reset_video();
void reset_clock();
void reset_keyboard();
void reset_mouse();
void reset_joystick();
void reset_speaker();

void key_down(uint8_t scan);
void key_up(uint8_t scan);
void key_typed(uint8_t key, uint8_t aux);
void set_mouse_available(bool available);
void mouse_motion(int dx, int dy);
void mouse_button(int button, bool down);
void mouse_tap(int x, int y);
void set_joystick_present(bool present);
void joystick_buttons(int bits);
void joystick_axes(int x, int y);

}  // namespace kit::detail
