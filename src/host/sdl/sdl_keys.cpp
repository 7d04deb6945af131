// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_keys.h"

namespace host {

// Translates SDL's key positions into PC scan codes, and keys that type no character into BIOS
// keystrokes. pc_scan_code() works out two runs of keys by arithmetic and looks up the rest, with
// 0 as the answer for a key it does not know. control_keystroke() answers a few keys with a fixed
// character and puts the others through pc_scan_code(), keeping only codes that
// has_extended_code() accepts. Nothing is stored: the results depend on the arguments alone.
uint8_t pc_scan_code(SDL_Scancode scancode) {
  // SDL orders this row 1 to 9 and then 0, as the PC codes do: 1 gives 2, 9 gives 10 and 0 gives 2
  // + 9 = 11.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return uint8_t(2 + (scancode - SDL_SCANCODE_1));
  // F1 gives 59 and F10 gives 59 + 9 = 68. F11 and F12 do not continue the run on a PC, so they
  // have their own cases below.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) return uint8_t(59 + (scancode - SDL_SCANCODE_F1));
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_Q: return 16;
    case SDL_SCANCODE_W: return 17;
    case SDL_SCANCODE_E: return 18;
    case SDL_SCANCODE_R: return 19;
    case SDL_SCANCODE_T: return 20;
    case SDL_SCANCODE_Y: return 21;
    case SDL_SCANCODE_U: return 22;
    case SDL_SCANCODE_I: return 23;
    case SDL_SCANCODE_O: return 24;
    case SDL_SCANCODE_P: return 25;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_KP_ENTER: return 28;
    case SDL_SCANCODE_LCTRL: return 29;
    // Both Ctrl keys give 29, and both Alt keys 56, so the game cannot tell left from right by the
    // code.
    case SDL_SCANCODE_RCTRL: return 29;
    case SDL_SCANCODE_A: return 30;
    case SDL_SCANCODE_S: return 31;
    case SDL_SCANCODE_D: return 32;
    case SDL_SCANCODE_F: return 33;
    case SDL_SCANCODE_G: return 34;
    case SDL_SCANCODE_H: return 35;
    case SDL_SCANCODE_J: return 36;
    case SDL_SCANCODE_K: return 37;
    case SDL_SCANCODE_L: return 38;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: return 43;
    // The key left of Enter on ISO keyboards sits where a US keyboard has '\'.
    case SDL_SCANCODE_NONUSHASH: return 43;
    case SDL_SCANCODE_Z: return 44;
    case SDL_SCANCODE_X: return 45;
    case SDL_SCANCODE_C: return 46;
    case SDL_SCANCODE_V: return 47;
    case SDL_SCANCODE_B: return 48;
    case SDL_SCANCODE_N: return 49;
    case SDL_SCANCODE_M: return 50;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_KP_DIVIDE: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_RALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    // The jump from 58 to 69 leaves room for F1 to F10, which were answered before the switch.
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    case SDL_SCANCODE_HOME: return 71;
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_UP: return 72;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_PAGEUP: return 73;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_LEFT: return 75;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_RIGHT: return 77;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_END: return 79;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_DOWN: return 80;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_PAGEDOWN: return 81;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_INSERT: return 82;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_DELETE: return 83;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    // The extra key left of Z on ISO keyboards.
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    default: return 0;
  }
}

namespace {

// SDL numbers the keypad 1 to 9 and then 0, so the range from KP_1 to KP_0 covers all ten digits.
// 5 is taken out because it moves no cursor; the point counts since it doubles as Delete.
bool is_keypad_cursor_key(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0 && scancode != SDL_SCANCODE_KP_5) ||
         scancode == SDL_SCANCODE_KP_PERIOD;
}

// The cursor-block and function keys: the ones the BIOS reports by their scan
// code alone.
bool has_extended_code(uint8_t scan) {
  // F1 to F10 only; F11 and F12, at 87 and 88, fall outside and give no keystroke.
  bool function_key = scan >= 59 && scan <= 68;
  // From Home (71) to Delete (83), less the keypad's minus (74), 5 (76) and plus (78), which lie
  // in between but are no cursor keys.
  bool cursor_key = scan >= 71 && scan <= 83 && scan != 74 && scan != 76 && scan != 78;
  return function_key || cursor_key;
}

}  // namespace

// The order of the tests matters, as a keypad key shares its scan code with a grey one and can
// only be told apart before the translation. Keypad 7 gives {0, 71} with NumLock off and {0, 0}
// with it on, while Home gives {0, 71} either way.
Keystroke control_keystroke(SDL_Scancode scancode, uint16_t modifiers) {
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    // These characters lie below 32, and SdlKeyboard::text() drops such codes, so this is the way
    // they reach the game.
    case SDL_SCANCODE_KP_ENTER: return {13, 0};
    case SDL_SCANCODE_ESCAPE: return {27, 0};
    case SDL_SCANCODE_BACKSPACE: return {8, 0};
    case SDL_SCANCODE_TAB: return {9, 0};
    default: break;
  }
  // With NumLock on, the keypad types digits and a point through text input.
  if (is_keypad_cursor_key(scancode) && (modifiers & KMOD_NUM)) return {0, 0};
  uint8_t scan = pc_scan_code(scancode);
  // A letter such as Q (16) and an unknown key (0) both lie outside the accepted ranges and end as
  // {0, 0}.
  return has_extended_code(scan) ? Keystroke{0, scan} : Keystroke{0, 0};
}

}  // namespace host
