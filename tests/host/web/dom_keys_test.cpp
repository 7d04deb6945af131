// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/dom_keys.h"

#include <gtest/gtest.h>

namespace {

// Checks how a browser's key events become the PC's keys. An event arrives as two strings: the
// code, which names the key's position, and the key, which names what it types under the current
// layout. pc_scan_code goes by the position alone, while dom_key takes both strings and two
// modifier flags and gives the scan code, the BIOS keystroke as key and aux, and whether the game
// keeps the event from the browser. The tests are tables without shared state, so a new key needs
// only a new row.
TEST(DomKeys, PositionsGivePcScanCodes) {
  struct Case {
    const char* code;
    int scan;
  };
  // Several positions share a scan code: Home and Numpad7 both give 71. Zero means no scan code,
  // as for an unknown name, an empty one or one in the wrong case.
  const Case cases[] = {
      {"Escape", 1},      {"Digit1", 2},       {"Digit0", 11},      {"Backspace", 14},  {"Tab", 15},
      {"KeyQ", 16},       {"KeyP", 25},        {"Enter", 28},       {"NumpadEnter", 28}, {"KeyA", 30},
      {"KeyS", 31},       {"KeyL", 38},        {"KeyZ", 44},        {"KeyM", 50},       {"AltLeft", 56},
      {"AltRight", 56},   {"Space", 57},       {"F1", 59},          {"F10", 68},        {"Home", 71},
      {"Numpad7", 71},    {"ArrowUp", 72},     {"PageUp", 73},      {"ArrowLeft", 75},  {"Numpad4", 75},
      {"Numpad5", 76},    {"ArrowRight", 77},  {"End", 79},         {"ArrowDown", 80},  {"PageDown", 81},
      {"Insert", 82},     {"Numpad0", 82},     {"Delete", 83},      {"NumpadDecimal", 83}, {"F12", 88},
      {"MetaLeft", 0},    {"ContextMenu", 0},  {"F13", 0},          {"", 0},            {"keya", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(host::pc_scan_code(c.code), c.scan) << c.code;
}

TEST(DomKeys, PressesTypeBiosKeystrokes) {
  struct Case {
    const char* code;
    const char* key;
    // A character comes in typed_key with typed_aux 0; a key without one has 0 and then its scan
    // code, as ArrowUp gives 0 and 72. Two zeros mean nothing is typed.
    int typed_key, typed_aux;
  };
  const Case cases[] = {
      {"Enter", "Enter", 13, 0},        {"NumpadEnter", "Enter", 13, 0},  {"Escape", "Escape", 27, 0},
      {"Backspace", "Backspace", 8, 0}, {"Tab", "Tab", 9, 0},             {"Space", " ", 32, 0},
      {"KeyA", "a", 'a', 0},            {"KeyA", "A", 'A', 0},            {"Digit1", "!", '!', 0},
      // A French layout: the key at Q types 'a'.
      {"KeyQ", "a", 'a', 0},            {"Backquote", "~", '~', 0},       {"Home", "Home", 0, 71},
      {"ArrowUp", "ArrowUp", 0, 72},    {"PageUp", "PageUp", 0, 73},      {"ArrowLeft", "ArrowLeft", 0, 75},
      {"ArrowRight", "ArrowRight", 0, 77}, {"End", "End", 0, 79},         {"ArrowDown", "ArrowDown", 0, 80},
      {"PageDown", "PageDown", 0, 81},  {"Insert", "Insert", 0, 82},      {"Delete", "Delete", 0, 83},
      {"F1", "F1", 0, 59},              {"F10", "F10", 0, 68},            {"F11", "F11", 0, 0},
      // The keypad: digits with NumLock on, cursor keys with it off.
      {"Numpad8", "8", '8', 0},         {"Numpad8", "ArrowUp", 0, 72},    {"NumpadDecimal", "Delete", 0, 83},
      {"Numpad5", "Clear", 0, 0},       {"ShiftLeft", "Shift", 0, 0},     {"AltLeft", "Alt", 0, 0},
      // Outside ASCII, or dead keys, nothing is typed.
      {"KeyE", "\xc3\xa9", 0, 0},       {"BracketLeft", "Dead", 0, 0},
  };
  for (const Case& c : cases) {
    host::DomKey k = host::dom_key(c.code, c.key, false, false);
    EXPECT_EQ(k.key, c.typed_key) << c.code << " " << c.key;
    EXPECT_EQ(k.aux, c.typed_aux) << c.code << " " << c.key;
  }
}

TEST(DomKeys, GameKeysAreKeptFromTheBrowser) {
  // The code is left empty here, so the answer has to come from the key string.
  for (const char* key : {"a", " ", "/", "Enter", "Escape", "Backspace", "ArrowLeft", "Home", "PageDown", "Delete"}) {
    EXPECT_TRUE(host::dom_key("", key, false, false).game_key) << key;
  }
  EXPECT_TRUE(host::dom_key("AltLeft", "Alt", false, false).game_key);
  // Typing and keeping are separate answers: F1 types 0 and 59 in the table above, yet it is not
  // kept from the browser.
  for (const char* key : {"F1", "F5", "F10", "F11", "F12", "Tab", "Shift", "Control", "Meta", "CapsLock"}) {
    EXPECT_FALSE(host::dom_key("", key, false, false).game_key) << key;
  }
}

TEST(DomKeys, ShortcutsStayTheBrowsersButKeepTheirScanCode) {
  for (bool ctrl : {false, true}) {
    // The two rounds set one flag each, so either alone must make the press a shortcut.
    host::DomKey k = host::dom_key("KeyR", "r", ctrl, !ctrl);
    EXPECT_EQ(k.scan, 19);
    EXPECT_EQ(k.key, 0);
    EXPECT_EQ(k.aux, 0);
    EXPECT_FALSE(k.game_key);
  }
  // Without the modifier this press would type aux 75 and be a game key.
  host::DomKey left = host::dom_key("ArrowLeft", "ArrowLeft", true, false);
  EXPECT_EQ(left.scan, 75);
  EXPECT_FALSE(left.game_key);
}

}  // namespace
