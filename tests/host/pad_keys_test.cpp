// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pad_keys.h"

#include <gtest/gtest.h>

#include "kit/host.h"
#include "kit/keyboard.h"

namespace host {
namespace {

// Checks how the pad's start and back buttons become held keys, P and Esc. Each test feeds button
// states to a PadKeys and reads the outcome through the kit's own keyboard calls, after fg_kbinit
// has chosen the keyboard mode.
constexpr int kEscScan = 1;
constexpr int kPScan = 25;

class PadKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    fg_kbinit(1);
  }
  void TearDown() override { kit::reset(); }
};

TEST_F(PadKeysTest, StartHoldsPAndBackHoldsEscWhileTheyAreHeld) {
  PadKeys pad;
  const struct {
    bool start, back;
    int p, esc;
  } steps[] = {{true, false, 1, 0}, {true, true, 1, 1}, {false, true, 0, 1}, {false, false, 0, 0}};
  for (const auto& s : steps) {
    pad.feed(s.start, s.back);
    EXPECT_EQ(fg_kbtest(kPScan), s.p) << s.start << s.back;
    EXPECT_EQ(fg_kbtest(kEscScan), s.esc) << s.start << s.back;
  }
}

TEST_F(PadKeysTest, AKeyOfTheKeyboardHeldIsLeftAloneByAnUnchangedButton) {
  PadKeys pad;
  kit::key_down(kEscScan);
  pad.feed(false, false);
  EXPECT_EQ(fg_kbtest(kEscScan), 1);
  pad.feed(true, false);
  // The pad pressed P but not Esc, so release lifts P and leaves the keyboard's Esc down.
  pad.release();
  EXPECT_EQ(fg_kbtest(kPScan), 0);
  EXPECT_EQ(fg_kbtest(kEscScan), 1);
}

TEST_F(PadKeysTest, InTheMenusNothingIsTyped) {
  fg_kbinit(0);
  PadKeys pad;
  pad.feed(true, true);
  // Both start at 1, so the zeros below must come from fg_intkey.
  unsigned char key = 1, aux = 1;
  fg_intkey(&key, &aux);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(aux, 0);
}

}  // namespace
}  // namespace host
