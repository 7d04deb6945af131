// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/mouse.h"

#include <gtest/gtest.h>

#include <array>

#include "kit/clock.h"
#include "kit/host.h"

namespace {

// Feeds motion and button events in from the host side and checks what the program reads through
// fg_mousepos, along with how far each reading moves the clock. Position, buttons, cursor
// visibility and time are shared state, so every test starts and ends with a reset. A reading that
// finds nothing new counts as an idle poll and costs half a millisecond.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::reset(); }
  void TearDown() override { kit::reset(); }

  static std::array<int, 3> read() {
    std::array<int, 3> m{-1, -1, -1};
    fg_mousepos(&m[0], &m[1], &m[2]);
    return m;
  }
};

TEST_F(MouseTest, StartsInTheMiddleWithTwoButtons) {
  EXPECT_EQ(fg_mouseini(), 2);
  EXPECT_EQ(read(), (std::array<int, 3>{160, 100, 0}));
}

TEST_F(MouseTest, MotionStaysOnTheScreen) {
  struct Case {
    int dx, dy, x, y;
  };
  // The cases run in order, each from where the last one ended. Motion past an edge is not stored
  // up: after (1000, 1000) stops at (319, 199), a step of (-1, -1) gives (318, 198) at once.
  const Case cases[] = {{5, -3, 165, 97},   {-400, 0, 0, 97},   {1000, 1000, 319, 199},
                        {-1, -1, 318, 198}, {0, -5000, 318, 0}, {-318, 0, 0, 0}};
  for (const Case& c : cases) {
    kit::mouse_motion(c.dx, c.dy);
    const auto m = read();
    EXPECT_EQ(m[0], c.x) << c.dx << "," << c.dy;
    EXPECT_EQ(m[1], c.y) << c.dx << "," << c.dy;
  }
}

TEST_F(MouseTest, PlacingItStaysOnTheScreen) {
  fg_mousemov(-10, 500);
  EXPECT_EQ(read(), (std::array<int, 3>{0, 199, 0}));
  fg_mousemov(160, 100);
  EXPECT_EQ(read(), (std::array<int, 3>{160, 100, 0}));
}

TEST_F(MouseTest, ButtonsAreBitsLeftOneRightTwo) {
  kit::mouse_button(1, true);
  EXPECT_EQ(read()[2], 1);
  // The buttons add up as bits, 1 + 2 = 3, and releasing one leaves the other set.
  kit::mouse_button(2, true);
  EXPECT_EQ(read()[2], 3);
  kit::mouse_button(1, false);
  EXPECT_EQ(read()[2], 2);
  kit::mouse_button(2, false);
  EXPECT_EQ(read()[2], 0);
}

TEST_F(MouseTest, AReadingWithNothingNewIsAnIdlePoll) {
  read();
  EXPECT_EQ(kit::now_ns(), 500'000);
  kit::mouse_motion(3, 0);
  read();
  EXPECT_EQ(kit::now_ns(), 500'000);
  // A move made by the program itself also counts as news, so the next reading is free and the one
  // after it is idle again.
  fg_mousemov(160, 100);
  read();
  EXPECT_EQ(kit::now_ns(), 500'000);
  read();
  EXPECT_EQ(kit::now_ns(), 1'000'000);
}

TEST_F(MouseTest, WithoutAMouseNothingMovesIt) {
  kit::set_mouse_available(false);
  EXPECT_EQ(fg_mouseini(), -1);
  fg_mousemov(10, 10);
  kit::mouse_motion(5, 5);
  kit::mouse_button(1, true);
  // Input that arrived without a mouse must not surface once there is one.
  kit::set_mouse_available(true);
  EXPECT_EQ(read(), (std::array<int, 3>{160, 100, 0}));
}

TEST_F(MouseTest, RemembersWhetherTheCursorIsShown) {
  EXPECT_FALSE(kit::mouse_visible());
  fg_mousevis(1);
  EXPECT_TRUE(kit::mouse_visible());
  fg_mousevis(0);
  EXPECT_FALSE(kit::mouse_visible());
}

}  // namespace

// The program's next reading sees exactly what it would have seen without
// the peek: the same state, and an idle poll only when nothing changed.
TEST_F(MouseTest, APeekMarksNothingAndLetsNoTimePass) {
  // Uses up the idle poll of the first reading, so the clock stands at 500'000 before the peeks.
  read();
  kit::mouse_motion(7, 0);
  kit::mouse_button(2, true);
  std::array<int, 3> peeked{-1, -1, -1};
  kit::mouse_peek(&peeked[0], &peeked[1], &peeked[2]);
  kit::mouse_peek(&peeked[0], &peeked[1], &peeked[2]);
  EXPECT_EQ(peeked, (std::array<int, 3>{167, 100, 2}));
  EXPECT_EQ(kit::now_ns(), 500'000);
  // Had a peek marked the change as seen, this reading would be idle and the clock would reach
  // 1'000'000.
  EXPECT_EQ(read(), peeked);
  EXPECT_EQ(kit::now_ns(), 500'000);
}
