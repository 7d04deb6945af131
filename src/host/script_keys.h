// SPDX-License-Identifier: GPL-2.0-or-later
// The keys a script names, each with what pressing it gives the emulated
// machine: the PC scan code of the key and the BIOS keystroke it types.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// A key by its script name: its PC scan code and the BIOS keystroke it types
// (key 0 and aux 0 for one that types nothing, such as LAlt).
struct KeyInfo {
  uint8_t scan = 0;
  uint8_t key = 0;
  uint8_t aux = 0;
};

// Names: Escape, Return, Backspace, Tab, Space, Left, Right, Up, Down, Home,
// End, PageUp, PageDown, Insert, Delete, LAlt, F1-F10, a-z, 0-9.
bool find_key(const std::string& name, KeyInfo* out);

}  // namespace host
