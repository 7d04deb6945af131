// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/motion.h"

#include <gtest/gtest.h>

#include "core/fixed.h"
#include "game/objects.h"
#include "kit/random.h"
#include "fixture.h"

namespace {

using Motion = GameTest;

// A start position and a displacement, then the expected left and right edges. The paddle is 36
// pixels wide here, so x2 is x + 35.
struct PaddleCase {
  int from;
  int dx;
  int x;
  int x2;
};

TEST_F(Motion, PaddleStopsAtTheWalls) {
  // The right stop is not a plain clamp. From 279 the paddle reaches 284, with its right edge at
  // 319, and stays; from 280 it would reach 285, and is set back to 283. On the left, 82 - 5 = 77
  // becomes 79.
  const PaddleCase cases[] = {
      {82, -5, 79, 114},
      {280, 5, 283, 318},
      {279, 5, 284, 319},
      {150, -5, 145, 180},
  };
  for (const PaddleCase& c : cases) {
    SCOPED_TRACE(c.from);
    place_paddle(c.from);
    do_movements(c.dx);
    EXPECT_EQ(paddle.x, c.x);
    EXPECT_EQ(paddle.x2, c.x2);
    EXPECT_EQ(paddle.y, 184);
  }
}

// Position and velocity before the move, then the whole-pixel position, velocity and directions
// after it.
struct WallCase {
  double fx, fy, vx, vy;
  int x, y;
  double newVx, newVy;
  int xdir, ydir;
};

TEST_F(Motion, BallsReflectOffTheWallsWithoutTheOvershoot) {
  // A ball past a wall is put on the wall and the excess is dropped: 81.5 - 2 = 79.5 gives 80, not
  // 80.5. The limits are 80 and 312 across, 0 and 192 down. The fifth case hits two walls in one
  // move, the last hits none and 151.75 is cut to 151.
  const WallCase cases[] = {
      {81.5, 100, -2.0, 0, 80, 100, 2.0, 0, -1, 1},
      {312.5, 100, 2.0, 0, 312, 100, -2.0, 0, -1, 1},
      {150, 0.25, 0, -0.5, 150, 0, 0, 0.5, 1, -1},
      {150, 193.5, 0, 1.0, 150, 192, 0, -1.0, 1, -1},
      {81, 1, -3.0, -3.0, 80, 0, 3.0, 3.0, -1, -1},
      {150.5, 100.5, 1.25, -1.5, 151, 99, 1.25, -1.5, 1, 1},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.fx);
    // Both directions start at 1 whatever the sign of the velocity, so the expected -1 shows that
    // a bounce negates them. x and y stay at 100, which shows that the move starts from fx and fy.
    Ball& b = put_ball(0, 100, 100, 1, 1);
    b.fx = Fixed(c.fx);
    b.fy = Fixed(c.fy);
    b.vx = Fixed(c.vx);
    b.vy = Fixed(c.vy);
    do_movements(0);
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.x2, c.x + 6);
    EXPECT_EQ(b.y2, c.y + 6);
    EXPECT_EQ(Int(b.fx), c.x);
    EXPECT_EQ(Int(b.fy), c.y);
    EXPECT_EQ(b.vx.value, Fixed(c.newVx).value);
    EXPECT_EQ(b.vy.value, Fixed(c.newVy).value);
    EXPECT_EQ(b.xdir, c.xdir);
    EXPECT_EQ(b.ydir, c.ydir);
  }
}

TEST_F(Motion, BallsOutOfPlayStayPut) {
  Ball& b = put_ball(1, 150, 100, 1, 1);
  // The ball keeps its velocity, so only the cleared flag can hold it still.
  b.active = 0;
  do_movements(0);
  EXPECT_EQ(b.x, 150);
  EXPECT_EQ(b.y, 100);
}

TEST_F(Motion, LaunchSpeedFollowsTheSlot) {
  base_speed = 5;
  // Launches fill the slots in order, and the odd slots get one less than base_speed.
  const int speeds[] = {5, 4, 5, 4};
  for (int slot = 0; slot < 4; ++slot) {
    do_launch();
    EXPECT_EQ(ball[slot].speed, speeds[slot]) << slot;
    EXPECT_EQ(ball[slot].active, 1);
  }
  EXPECT_EQ(blaunched, 4);
  EXPECT_EQ(bctr, 4);
}

// A generator seed and the start, direction and angle that a launch must draw from it.
struct LaunchCase {
  unsigned seed;
  int x;
  int xdir;
  int angle;
};

// The side and the angle, from 30 to 59, as the generator gives them from
// these seeds.
TEST_F(Motion, LaunchSideAndAngleComeFromTheGenerator) {
  // The ball starts at one side wall and heads inwards: 312 goes with -1 and 80 with 1. The last
  // two seeds give the two ends of the angle range.
  const LaunchCase cases[] = {{1, 312, -1, 35}, {2, 80, 1, 50}, {18, 80, 1, 30}, {64, 312, -1, 59}};
  base_speed = 4;
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "seed " << c.seed);
    kit::srand(c.seed);
    // With both counters back at zero, every launch uses slot 0, where the speed is the full
    // base_speed of 4.
    blaunched = 0;
    bctr = 0;
    ball[0].touching = 1;
    do_launch();

    const Ball& b = ball[0];
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.xdir, c.xdir);
    EXPECT_EQ(b.ydir, -1);
    // The paddle's top at 184, less the ball's height of 7 and a gap of 10.
    EXPECT_EQ(b.y, 167);
    EXPECT_EQ(b.x2, c.x + 6);
    EXPECT_EQ(b.y2, 173);
    EXPECT_EQ(b.fx.value, Fixed(c.x).value);
    EXPECT_EQ(b.fy.value, Fixed(167).value);
    EXPECT_EQ(b.vx.value, cos_table[c.angle] * 4 * c.xdir);
    // Negative because y grows downwards and the ball leaves upwards.
    EXPECT_EQ(b.vy.value, -sin_table[c.angle] * 4);
    EXPECT_EQ(b.touching, 1);
  }
}

TEST_F(Motion, LaunchHeightFollowsThePaddle) {
  paddle.y = 150;
  do_launch();
  EXPECT_EQ(ball[0].y, 150 - 7 - 10);
}

class StickyBalls : public GameTest {
 protected:
  // A ball that has just bounced off the paddle and sits on it.
  Ball& bounced_ball() {
    Ball& b = put_ball(0, 160, 178, 1, -1);
    // The fraction lets the tests tell a move of the whole-pixel position from one of fx.
    b.fx = Fixed(160.75);
    b.touching = 1;
    return b;
  }
};

TEST_F(StickyBalls, RideThePaddleWhileHeld) {
  goStickyBalls = 1;
  mb = 1;
  Ball& b = bounced_ball();
  Fixed vx = b.vx;
  Fixed vy = b.vy;
  do_movements(-5);
  EXPECT_EQ(b.x, 155);
  EXPECT_EQ(b.y, 178);
  EXPECT_EQ(b.x2, 161);
  // Carrying works on whole pixels: 160 - 5 = 155, and the .75 is lost. The velocity is kept for
  // the release.
  EXPECT_EQ(b.fx.value, Fixed(155).value);
  EXPECT_EQ(b.vx.value, vx.value);
  EXPECT_EQ(b.vy.value, vy.value);

  mb = 0;
  // Once mb is clear the ball goes on from 155 with its old velocity, and the paddle's
  // displacement no longer counts.
  do_movements(-5);
  EXPECT_EQ(b.x, Int(Fixed(155) + vx));
  EXPECT_EQ(b.y, Int(Fixed(178) + vy));
}

TEST_F(StickyBalls, FlyWhenNotHeldOrTheOptionIsOff) {
  // Either condition alone is not enough to hold the ball, so each pair sets just one of them.
  const int options[][2] = {{1, 0}, {0, 1}};
  for (const auto& o : options) {
    goStickyBalls = static_cast<int16_t>(o[0]);
    mb = static_cast<int16_t>(o[1]);
    Ball& b = bounced_ball();
    Fixed fx = b.fx + b.vx;
    do_movements(-5);
    EXPECT_EQ(b.fx.value, fx.value);
  }
}

// Carried by the requested displacement even where the paddle stops.
TEST_F(StickyBalls, CarriedBallReflectsAtASideWall) {
  goStickyBalls = 1;
  mb = 1;
  place_paddle(283);
  Ball& b = put_ball(0, 310, 178, 1, -1);
  b.touching = 1;
  Fixed vx = b.vx;
  // The paddle would reach 288 and is set back to 283, but the ball still gets the full 5: 310 + 5
  // = 315, which is past 312, so it is put there and its stored velocity is turned round.
  do_movements(5);
  EXPECT_EQ(paddle.x, 283);
  EXPECT_EQ(b.x, 312);
  EXPECT_EQ(b.x2, 318);
  EXPECT_EQ(b.vx.value, -vx.value);
  EXPECT_EQ(b.xdir, -1);
}

}  // namespace
