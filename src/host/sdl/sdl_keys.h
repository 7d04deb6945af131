// SPDX-License-Identifier: GPL-2.0-or-later
// How the host's keys reach the emulated keyboard: by physical position as
// PC scan codes for the held-key table, and as BIOS keystrokes for the keys
// that type no character (characters come from text input, so they follow
// the layout and the shift keys).
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace host {

// The PC scan code of the key at that position; 0 for keys a PC keyboard
// lacks. The numeric keypad's cursor keys share their codes with the grey
// cursor keys, as they do on a PC.
uint8_t pc_scan_code(SDL_Scancode scancode);

struct Keystroke {
  uint8_t key, aux;
};

// The BIOS keystroke of a key that types no character: (character, 0) for
// Enter, Esc, Backspace and Tab, (0, extended code) for the cursor and
// function keys, and for the keypad's cursor keys while NumLock is off.
// {0, 0} for every other key.
Keystroke control_keystroke(SDL_Scancode scancode, uint16_t modifiers);

}  // namespace host
