// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC keyboard as a browser reports keys: by position
// (KeyboardEvent.code, names that follow the USB key names and so no
// particular host) for the PC scan codes of the held-key table, and by what
// the key means under the current layout and NumLock (KeyboardEvent.key) for
// the BIOS keystroke it types.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// The PC scan code of the key at that position; 0 for keys a PC keyboard
// lacks. The numeric keypad's cursor keys share their codes with the grey
// cursor keys, as they do on a PC.
uint8_t pc_scan_code(std::string_view code);

struct DomKey {
  uint8_t scan = 0;
  // The BIOS keystroke a press types: (character, 0), (0, extended code) or,
  // for a key that types nothing, (0, 0).
  uint8_t key = 0;
  uint8_t aux = 0;
  // The game reads this key, so the browser's own use of it (scrolling, quick
  // find, focus on the menu bar) is kept from it.
  bool game_key = false;
};

// One key press or release. A press with Ctrl or Meta held types no
// character and is no game key, so the browser's shortcuts stay its own.
// The function keys type their extended codes but stay the browser's too
// (reload, full screen, developer tools), since the game has no use for them.
DomKey dom_key(std::string_view code, std::string_view key, bool ctrl, bool meta);

}  // namespace host
