// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_keys.h"

#include <array>
#include <utility>

namespace host {
namespace {

// Finds a key's codes from its name. find_key searches the table of named keys first; a name of
// one character then goes to find_letter_or_digit, which works out the scan code from the
// character's place in its keyboard row. Names must match exactly, so capital letters are not
// found.
struct NamedKey {
  const char* name;
  KeyInfo info;
};

constexpr uint8_t kNoChar = 0;

// Keys without a character type their scan code as the extended code.
constexpr NamedKey special(const char* name, uint8_t scan) { return {name, {scan, kNoChar, scan}}; }
constexpr NamedKey character(const char* name, uint8_t scan, uint8_t c) { return {name, {scan, c, 0}}; }

// LAlt has a scan code but types nothing. The array size must equal the number of rows: a spare
// element would have a null name, which find_key cannot compare.
constexpr std::array<NamedKey, 26> kSpecialKeys = {{
    character("Escape", 1, 27), character("Backspace", 14, 8), character("Tab", 15, 9),
    character("Return", 28, 13), character("Space", 57, 32), {"LAlt", {56, 0, 0}},
    special("F1", 59), special("F2", 60), special("F3", 61), special("F4", 62), special("F5", 63),
    special("F6", 64), special("F7", 65), special("F8", 66), special("F9", 67), special("F10", 68),
    special("Home", 71), special("Up", 72), special("PageUp", 73), special("Left", 75),
    special("Right", 77), special("End", 79), special("Down", 80), special("PageDown", 81),
    special("Insert", 82), special("Delete", 83),
}};

// The letters by keyboard row, each row's first scan code beside it.
constexpr std::array<std::pair<const char*, uint8_t>, 3> kLetterRows = {{
    {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}}};

bool find_letter_or_digit(char c, KeyInfo* out) {
  const auto ch = static_cast<uint8_t>(c);
  if (c >= '1' && c <= '9') {
    *out = {static_cast<uint8_t>(2 + (c - '1')), ch, 0};
    return true;
  }
  // On the keyboard 0 follows 9, whose scan code is 10.
  if (c == '0') {
    *out = {11, ch, 0};
    return true;
  }
  for (const auto& [letters, first_scan] : kLetterRows) {
    const std::string row = letters;
    // For 's' this is 1 in the second row, giving scan code 30 + 1 = 31.
    const size_t at = row.find(c);
    if (at != std::string::npos) {
      *out = {static_cast<uint8_t>(first_scan + at), ch, 0};
      return true;
    }
  }
  return false;
}

}  // namespace

bool find_key(const std::string& name, KeyInfo* out) {
  for (const NamedKey& k : kSpecialKeys) {
    if (name == k.name) {
      *out = k.info;
      return true;
    }
  }
  return name.size() == 1 && find_letter_or_digit(name[0], out);
}

}  // namespace host
