// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/keyboard.h"

#include <gtest/gtest.h>

#include <utility>

#include "kit/clock.h"
#include "kit/host.h"

namespace {

using Keystroke = std::pair<int, int>;

// Resets the kit around every test, because the keystroke buffer, the held keys, the handler and
// the clock are all shared state.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::reset(); }
  void TearDown() override { kit::reset(); }

  static Keystroke next_keystroke() {
    // The 0xEE seeds make a call that leaves its outputs unwritten differ from the (0, 0) of an
    // empty buffer.
    unsigned char key = 0xEE;
    unsigned char aux = 0xEE;
    fg_intkey(&key, &aux);
    return {key, aux};
  }
};

TEST_F(KeyboardTest, BiosBufferKeepsTheFirstFifteenKeystrokesInOrder) {
  // Sixteen keys are typed, 'a' to 'p'. The last one finds the buffer full and is lost, while the
  // fifteen before it survive.
  for (int i = 0; i < 16; ++i) kit::key_typed(static_cast<uint8_t>('a' + i), 0);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(next_keystroke(), Keystroke('a' + i, 0));
  EXPECT_EQ(next_keystroke(), Keystroke(0, 0));
}

TEST_F(KeyboardTest, BufferWrapsAroundAsItFillsAndEmpties) {
  // Eighty keystrokes pass through a buffer of fifteen, never more than two waiting, so its
  // positions must wrap several times.
  for (int round = 0; round < 40; ++round) {
    kit::key_typed(0, static_cast<uint8_t>(59 + round % 10));
    kit::key_typed(13, 0);
    EXPECT_EQ(next_keystroke(), Keystroke(0, 59 + round % 10));
    EXPECT_EQ(next_keystroke(), Keystroke(13, 0));
  }
}

TEST_F(KeyboardTest, EmptyBufferReadIsAnIdlePoll) {
  kit::key_typed('x', 0);
  next_keystroke();
  // Reading a waiting key costs no time; the empty read after it moves the clock on by half a
  // millisecond.
  EXPECT_EQ(kit::now_ns(), 0);
  EXPECT_EQ(next_keystroke(), Keystroke(0, 0));
  EXPECT_EQ(kit::now_ns(), 500'000);
}

TEST_F(KeyboardTest, KeysTypedWhileTheHandlerIsInstalledAreDropped) {
  fg_kbinit(1);
  EXPECT_TRUE(kit::kb_handler_installed());
  kit::key_typed('p', 0);
  fg_kbinit(0);
  EXPECT_FALSE(kit::kb_handler_installed());
  EXPECT_EQ(next_keystroke(), Keystroke(0, 0));
  kit::key_typed('q', 0);
  EXPECT_EQ(next_keystroke(), Keystroke('q', 0));
}

TEST_F(KeyboardTest, HandlerTellsWhichKeysAreHeld) {
  fg_kbinit(1);
  EXPECT_EQ(fg_kbtest(0), 0);
  kit::key_down(75);
  kit::key_down(56);
  EXPECT_EQ(fg_kbtest(75), 1);
  EXPECT_EQ(fg_kbtest(56), 1);
  EXPECT_EQ(fg_kbtest(77), 0);
  // Scan code 0 asks whether any key is held.
  EXPECT_EQ(fg_kbtest(0), 1);
  kit::key_up(75);
  kit::key_up(56);
  EXPECT_EQ(fg_kbtest(75), 0);
  EXPECT_EQ(fg_kbtest(0), 0);
  EXPECT_EQ(fg_kbtest(200), 0);
  EXPECT_EQ(fg_kbtest(-1), 0);
}

TEST_F(KeyboardTest, HeldTableStartsEmptyWhenTheHandlerIsInstalled) {
  kit::key_down(28);
  fg_kbinit(1);
  EXPECT_EQ(fg_kbtest(28), 0);
  kit::key_down(28);
  // Removing and reinstalling the handler forgets a key that was never released.
  fg_kbinit(0);
  fg_kbinit(1);
  EXPECT_EQ(fg_kbtest(28), 0);
}

TEST_F(KeyboardTest, OnlyTheAnyKeyTestLetsTimePass) {
  fg_kbinit(1);
  kit::key_down(1);
  for (int scan : {1, 75, 77, 31, 25, 56}) fg_kbtest(scan);
  EXPECT_EQ(kit::now_ns(), 0);
  fg_kbtest(0);
  kit::key_up(1);
  fg_kbtest(0);
  // The two any-key tests, one with a key held and one without, add up to one millisecond.
  EXPECT_EQ(kit::now_ns(), 1'000'000);
}

}  // namespace
