// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace host {
namespace {

// Each run of keys, left to right, has consecutive codes from its first.
TEST(PcScanCode, FollowsTheRowsOfAPcKeyboard) {
  // The runs join up from 1 to 83 without a gap, then go on from 86 to 88. The 14 keys from
  // Escape, for example, take 1 to 14, and Tab follows at 15.
  const struct {
    uint8_t first;
    std::vector<SDL_Scancode> keys;
  } kRuns[] = {
      {1,
       {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
        SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_0, SDL_SCANCODE_MINUS,
        SDL_SCANCODE_EQUALS, SDL_SCANCODE_BACKSPACE}},
      {15,
       {SDL_SCANCODE_TAB, SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R, SDL_SCANCODE_T,
        SDL_SCANCODE_Y, SDL_SCANCODE_U, SDL_SCANCODE_I, SDL_SCANCODE_O, SDL_SCANCODE_P, SDL_SCANCODE_LEFTBRACKET,
        SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RETURN, SDL_SCANCODE_LCTRL}},
      {30,
       {SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H,
        SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE,
        SDL_SCANCODE_GRAVE, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_BACKSLASH}},
      {44,
       {SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V, SDL_SCANCODE_B, SDL_SCANCODE_N,
        SDL_SCANCODE_M, SDL_SCANCODE_COMMA, SDL_SCANCODE_PERIOD, SDL_SCANCODE_SLASH, SDL_SCANCODE_RSHIFT,
        SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_LALT, SDL_SCANCODE_SPACE, SDL_SCANCODE_CAPSLOCK}},
      {59,
       {SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5, SDL_SCANCODE_F6,
        SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_F10, SDL_SCANCODE_NUMLOCKCLEAR,
        SDL_SCANCODE_SCROLLLOCK}},
      {71,
       {SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_4,
        SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,
        SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD}},
      {86, {SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_F11, SDL_SCANCODE_F12}},
  };
  for (const auto& run : kRuns) {
    for (size_t i = 0; i < run.keys.size(); ++i) {
      // Position gives the code: in the run from 71, keypad 4 is at index 4, so 75 is expected,
      // the same number the pairs below give it.
      EXPECT_EQ(pc_scan_code(run.keys[i]), run.first + i) << SDL_GetScancodeName(run.keys[i]);
    }
  }
}

// The separate cursor keys give the codes of the keypad keys that double for them, so code reading
// these numbers cannot tell Up from keypad 8.
TEST(PcScanCode, KeysAPcHasTwiceShareOneCode) {
  const struct {
    SDL_Scancode a, b;
    uint8_t scan;
  } kPairs[] = {
      {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, 29},
      {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, 56},      {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 72},        {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 73},
      {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 75},      {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 77},
      {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 79},       {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 80},
      {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 81},  {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 83},
  };
  // Both keys are held against the number itself, as comparing them with each other would also
  // pass if neither had a code.
  for (const auto& p : kPairs) {
    EXPECT_EQ(pc_scan_code(p.a), p.scan) << SDL_GetScancodeName(p.a);
    EXPECT_EQ(pc_scan_code(p.b), p.scan) << SDL_GetScancodeName(p.b);
  }
  // The Shift keys are a pair that stays apart: the rows above put the left one at 42 and the
  // right one at 54.
  EXPECT_NE(pc_scan_code(SDL_SCANCODE_LSHIFT), pc_scan_code(SDL_SCANCODE_RSHIFT));
}

// Zero can stand for "no such key" because the real codes tested above start at 1.
TEST(PcScanCode, KeysAPcLacksGiveNothing) {
  EXPECT_EQ(pc_scan_code(SDL_SCANCODE_LGUI), 0);
  EXPECT_EQ(pc_scan_code(SDL_SCANCODE_F13), 0);
  EXPECT_EQ(pc_scan_code(SDL_SCANCODE_UNKNOWN), 0);
}

// The keystroke expected for one key: a character in key with aux 0, or key 0 with a scan code in
// aux. Both 0 means the press types nothing by itself.
struct KeystrokeCase {
  SDL_Scancode scancode;
  uint16_t modifiers;
  uint8_t key, aux;
};

// Empty because control_keystroke needs no set-up; the class only carries the parameter.
class ControlKeystrokeTest : public ::testing::TestWithParam<KeystrokeCase> {};

TEST_P(ControlKeystrokeTest, GivesTheBiosKeystroke) {
  const KeystrokeCase& c = GetParam();
  Keystroke k = control_keystroke(c.scancode, c.modifiers);
  EXPECT_EQ(k.key, c.key) << SDL_GetScancodeName(c.scancode);
  EXPECT_EQ(k.aux, c.aux) << SDL_GetScancodeName(c.scancode);
}

// For cursor and function keys aux is the scan code, such as 72 for Up and 59 for F1. Having a
// code is not enough, though: F11 has 87 and still gives nothing. NumLock silences keypad 8 but
// leaves the separate Up key alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, ControlKeystrokeTest,
    ::testing::Values(KeystrokeCase{SDL_SCANCODE_RETURN, KMOD_NONE, 13, 0},
                      KeystrokeCase{SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, 0},
                      KeystrokeCase{SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 0},
                      KeystrokeCase{SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 0},
                      KeystrokeCase{SDL_SCANCODE_TAB, KMOD_NONE, 9, 0},
                      KeystrokeCase{SDL_SCANCODE_UP, KMOD_NUM, 0, 72},
                      KeystrokeCase{SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0, 81},
                      KeystrokeCase{SDL_SCANCODE_DELETE, KMOD_NONE, 0, 83},
                      KeystrokeCase{SDL_SCANCODE_F1, KMOD_NONE, 0, 59},
                      KeystrokeCase{SDL_SCANCODE_F10, KMOD_NONE, 0, 68},
                      // The keypad's cursor keys with NumLock off, its digits
                      // (typed as text) with NumLock on.
                      KeystrokeCase{SDL_SCANCODE_KP_7, KMOD_NONE, 0, 71},
                      KeystrokeCase{SDL_SCANCODE_KP_0, KMOD_NONE, 0, 82},
                      KeystrokeCase{SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0, 83},
                      KeystrokeCase{SDL_SCANCODE_KP_8, KMOD_NUM, 0, 0},
                      KeystrokeCase{SDL_SCANCODE_KP_5, KMOD_NONE, 0, 0},
                      KeystrokeCase{SDL_SCANCODE_KP_MINUS, KMOD_NONE, 0, 0},
                      // Characters come through text input instead.
                      KeystrokeCase{SDL_SCANCODE_A, KMOD_NONE, 0, 0},
                      KeystrokeCase{SDL_SCANCODE_SPACE, KMOD_NONE, 0, 0},
                      KeystrokeCase{SDL_SCANCODE_LSHIFT, KMOD_NONE, 0, 0},
                      KeystrokeCase{SDL_SCANCODE_F11, KMOD_NONE, 0, 0}),
    [](const ::testing::TestParamInfo<KeystrokeCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names, so the spaces in
      // SDL's key names have to go.
      std::string name;
      for (const char* c = SDL_GetScancodeName(info.param.scancode); *c; ++c) {
        // The cast matters where char is signed, as isalnum is undefined for negative values other
        // than EOF.
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      }
      // The index keeps names unique even if a key is listed twice. The second case becomes
      // "1_KeypadEnter_NumLock".
      return std::to_string(info.index) + "_" + name + (info.param.modifiers & KMOD_NUM ? "_NumLock" : "");
    });

}  // namespace
}  // namespace host
