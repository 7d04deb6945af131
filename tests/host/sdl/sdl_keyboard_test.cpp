// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "sdl_host_fixture.h"
#include "kit/keyboard.h"

namespace host {
namespace {

// Sends SDL key and text events through the host and reads them back from both sides the game
// uses: the keys held, by scan code, and the buffer of typed keystrokes, where typed() gives 0
// once it is empty.
TEST_F(SdlHostTest, KeyPressReachesTheHeldKeysAndTheBiosBuffer) {
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  EXPECT_EQ(typed(), 72);
  EXPECT_EQ(typed(), 0);
  key(SDL_KEYUP, SDL_SCANCODE_UP);

  fg_kbinit(1);
  key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, KMOD_NUM);
  EXPECT_EQ(fg_kbtest(72), 1);
  key(SDL_KEYUP, SDL_SCANCODE_KP_8, KMOD_NUM);
  EXPECT_EQ(fg_kbtest(72), 0);
  EXPECT_EQ(fg_kbtest(0), 0);
}

TEST_F(SdlHostTest, HeldControlKeysRepeatTheirKeystroke) {
  key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
  key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, KMOD_NONE, true);
  key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, KMOD_NONE, true);
  // The character sits in the high byte and the scan code in the low one, hence plain 72 for Up
  // above.
  EXPECT_EQ(typed(), 8 * 256);
  EXPECT_EQ(typed(), 8 * 256);
  EXPECT_EQ(typed(), 8 * 256);
  EXPECT_EQ(typed(), 0);
}

TEST_F(SdlHostTest, TextInputIsTypedAsCharacters) {
  key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
  key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LSHIFT);
  text("A");
  // Only plain ASCII reaches the buffer.
  text("\xc3\xa9~");
  EXPECT_EQ(typed(), 'A' * 256);
  EXPECT_EQ(typed(), '~' * 256);
  EXPECT_EQ(typed(), 0);
}

}  // namespace
}  // namespace host
