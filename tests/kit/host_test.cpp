// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/host.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/keyboard.h"
#include "kit/mouse.h"

namespace {

using Kind = kit::Input::Kind;

// Checks how input reaches the kit and who hears of it. Device calls such as mouse_motion and
// direct calls to feed both end in the same state and the same watcher, until shut_out_hosts
// diverts the device calls to a hook. The kit is reset before and after a test, since the watcher,
// the hook and the pointer position are shared state.
class HostInputTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::reset(); }
  void TearDown() override { kit::reset(); }

  static int mouse_x() {
    int x = 0, y = 0, buttons = 0;
    kit::mouse_peek(&x, &y, &buttons);
    return x;
  }
};

TEST_F(HostInputTest, TheWatcherHearsEveryInputAsTheKitAppliesIt) {
  std::vector<kit::Input> heard;
  kit::watch_input([&heard](const kit::Input& input) { heard.push_back(input); });
  kit::key_down(30);
  kit::key_typed(0, 72);
  kit::mouse_motion(4, -2);
  kit::mouse_button(2, true);
  kit::set_joystick_present(true);
  kit::joystick_axes(100, -100);
  // Fed input is heard by the watcher just like input from a device call.
  kit::feed({Kind::joystick_buttons, 1, 0});
  EXPECT_EQ(heard, (std::vector<kit::Input>{{Kind::key_down, 30, 0},
                                            {Kind::key_typed, 0, 72},
                                            {Kind::mouse_motion, 4, -2},
                                            {Kind::mouse_button, 2, 1},
                                            {Kind::joystick_present, 1, 0},
                                            {Kind::joystick_axes, 100, -100},
                                            {Kind::joystick_buttons, 1, 0}}));
  // The pointer rests at 160, and the motion of 4 was applied as well as reported.
  EXPECT_EQ(mouse_x(), 164);
}

TEST_F(HostInputTest, ShutOutHostsReachOnlyTheirHookWhileFedInputPlays) {
  std::vector<kit::Input> shut_out, heard;
  kit::watch_input([&heard](const kit::Input& input) { heard.push_back(input); });
  kit::shut_out_hosts([&shut_out](const kit::Input& input) { shut_out.push_back(input); });
  kit::mouse_motion(10, 0);
  // The diverted motion went to the hook and left the pointer alone; the fed 3 then moves it to
  // 163.
  EXPECT_EQ(mouse_x(), 160);
  kit::feed({Kind::mouse_motion, 3, 0});
  EXPECT_EQ(mouse_x(), 163);
  EXPECT_EQ(shut_out, (std::vector<kit::Input>{{Kind::mouse_motion, 10, 0}}));
  EXPECT_EQ(heard, (std::vector<kit::Input>{{Kind::mouse_motion, 3, 0}}));
  // A reset lets the hosts in again and hears nothing more.
  kit::reset();
  kit::mouse_motion(10, 0);
  // 160 + 10: the reset has also undone the fed motion of 3.
  EXPECT_EQ(mouse_x(), 170);
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
