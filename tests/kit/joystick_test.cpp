// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/joystick.h"

#include <gtest/gtest.h>

#include "kit/host.h"

namespace {

// Drives the emulated joystick from the host side and checks what the fg_ calls report. The
// joystick state outlives a test, so the fixture resets it before and after each one.
class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::reset(); }
  void TearDown() override { kit::reset(); }

  struct Position {
    int x, y;
  };
  static Position position(int n = 1) {
    Position p{};
    fg_joyposition(n, &p.x, &p.y);
    return p;
  }
};

TEST_F(JoystickTest, NoneIsConnectedAndTheHostIsIgnoredUntilOneIs) {
  kit::joystick_buttons(1);
  kit::joystick_axes(100, 100);
  EXPECT_EQ(fg_joyconnected(1), 0);
  EXPECT_EQ(fg_button(1), 0);
  EXPECT_EQ(position().x, 0);
  kit::set_joystick_present(true);
  EXPECT_EQ(fg_joyconnected(1), 1);
  // Input sent while disconnected is dropped, not kept for later: connecting finds no button held
  // and the stick centred.
  EXPECT_EQ(fg_button(1), 0);
  EXPECT_EQ(position().y, 0);
}

TEST_F(JoystickTest, ReportsPositionWithinFullDeflectionAndTheTwoButtons) {
  kit::set_joystick_present(true);
  kit::joystick_axes(-40000, 1234);
  // Three bits go in, but the expected reading is 3: the bit worth 4 is masked off.
  kit::joystick_buttons(1 | 2 | 4);
  EXPECT_EQ(position().x, -kit::kJoystickFull);
  EXPECT_EQ(position().y, 1234);
  EXPECT_EQ(fg_button(1), 3);
  // There is no second joystick.
  EXPECT_EQ(fg_joyconnected(2), 0);
  EXPECT_EQ(fg_button(2), 0);
  EXPECT_EQ(position(2).x, 0);
}

TEST_F(JoystickTest, DisconnectingOrResettingLetsGoAndCentres) {
  kit::set_joystick_present(true);
  kit::joystick_axes(500, 500);
  kit::joystick_buttons(2);
  kit::set_joystick_present(false);
  // Reconnecting must not bring back the old button or deflection.
  kit::set_joystick_present(true);
  EXPECT_EQ(fg_button(1), 0);
  EXPECT_EQ(position().x, 0);

  kit::joystick_buttons(1);
  kit::reset();
  EXPECT_EQ(fg_joyconnected(1), 0);
}

}  // namespace
