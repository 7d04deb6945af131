// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_keys.h"

#include <gtest/gtest.h>

namespace {

// Looks keys up by name and compares the scan code and keystroke that find_key fills in. Character
// keys have a code in key and 0 in aux; function and navigation keys have 0 in key and their scan
// code in aux.
TEST(ScriptKeys, NamesGiveScanCodesAndKeystrokes) {
  struct Case {
    const char* name;
    int scan, key, aux;
  };
  // LAlt has a scan code but no keystroke, so both its other values are 0.
  const Case cases[] = {
      {"Escape", 1, 27, 0},  {"1", 2, '1', 0},     {"9", 10, '9', 0},      {"0", 11, '0', 0},
      {"Backspace", 14, 8, 0}, {"q", 16, 'q', 0},  {"p", 25, 'p', 0},      {"Return", 28, 13, 0},
      {"a", 30, 'a', 0},     {"l", 38, 'l', 0},    {"z", 44, 'z', 0},      {"m", 50, 'm', 0},
      {"s", 31, 's', 0},     {"LAlt", 56, 0, 0},   {"Space", 57, 32, 0},   {"F1", 59, 0, 59},
      {"F10", 68, 0, 68},    {"Home", 71, 0, 71},  {"Up", 72, 0, 72},      {"PageUp", 73, 0, 73},
      {"Left", 75, 0, 75},   {"Right", 77, 0, 77}, {"End", 79, 0, 79},     {"Down", 80, 0, 80},
      {"PageDown", 81, 0, 81}, {"Insert", 82, 0, 82}, {"Delete", 83, 0, 83},
  };
  for (const Case& c : cases) {
    host::KeyInfo info;
    ASSERT_TRUE(host::find_key(c.name, &info)) << c.name;
    EXPECT_EQ(info.scan, c.scan) << c.name;
    EXPECT_EQ(info.key, c.key) << c.name;
    EXPECT_EQ(info.aux, c.aux) << c.name;
  }
  host::KeyInfo info;
  // Names match whole and by case: "a" is a key, "A" is not.
  for (const char* bad : {"A", "escape", "F11", "", "ab", "Enter"}) EXPECT_FALSE(host::find_key(bad, &info)) << bad;
}

}  // namespace
