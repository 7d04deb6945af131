// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/attract.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/fixed.h"
#include "display/dirty.h"
#include "display/frame.h"
#include "display/graphic.h"
#include "game/objects.h"
#include "kit/host.h"
#include "kit/video.h"
#include "menu/menu.h"

namespace {

// Drives the attract mode's moving balls and its automatic paddle by writing the game's global
// objects and reading them back after one call. The ball tests place a ball, run BallDemo for a
// single frame and compare position and velocity, or look at the drawn pixels. InitDemo is checked
// for the state it leaves in the balls. The autopilot cases write all four balls and the paddle,
// then check the movement AutoPilot returns. The balls are globals, so the fixture must give back
// what it lends them.
void put_ball(Ball& b, int x, int y, double vx, double vy) {
  b.fx = Fixed(x);
  b.fy = Fixed(y);
  b.vx = Fixed(vx);
  b.vy = Fixed(vy);
  b.x = static_cast<int16_t>(x);
  b.y = static_cast<int16_t>(y);
  b.x2 = static_cast<int16_t>(x + b.width - 1);
  b.y2 = static_cast<int16_t>(y + b.height - 1);
}

// The four menu balls over a mode-19 screen, all resting in the open with a
// panel from (100, 50) to (200, 150) drawn over the middle.
class BallDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    g.Init(19, 0, nullptr);
    InitDirtyPages();
    // Sized after g.Init, because the byte count of an image depends on the current video mode.
    // Colour 15 fills the whole 7 by 7 square, so its corners can be looked up on the page.
    image_.assign(static_cast<size_t>(fg_imagesiz(7, 7)), 15);
    frame_.width = 7;
    frame_.height = 7;
    frame_.size = static_cast<int32_t>(image_.size());
    frame_.byteWidth = static_cast<int16_t>(frame_.size / 7);
    frame_.image = image_.data();
    for (Ball& b : ball) {
      b.InitScene(1, &frame_, 1);
      // At rest below the panel, which ends at y 150, a ball that is not under test neither moves
      // nor bounces.
      put_ball(b, 20, 170, 0, 0);
    }
    M_x = 100;
    M_x2 = 200;
    M_y = 50;
    M_y2 = 150;
  }

  void TearDown() override {
    // The balls outlive the fixture, so they must stop pointing at frame_ and image_ before those
    // are destroyed.
    for (Ball& b : ball) b.InitScene(1, &Fball, 1);
  }

  std::vector<uint8_t> image_;
  Frame frame_;
};

struct BounceCase {
  const char* what;
  int slot;
  int x, y;
  double vx, vy;
  int nextX, nextY;
  double nextVx, nextVy;
};

// The balls keep within x 3-310 and y 3-190, and out of the panel at
// (100, 50)-(200, 150); ball 3's corner is (306, 187).
TEST_F(BallDemoTest, OneFrameMovesBouncesOrSendsBackEachBall) {
  // A ball 7 pixels high at y 42 ends at 48; a step of 3 takes it to 51, past the panel's top at
  // 50, so it stays and turns. From y 48 it already overlaps the panel, and moving up it is let
  // out. At (93, 43) a step of 2 crosses the left and top sides together.
  const BounceCase cases[] = {
      {"would leave the screen: stays and turns", 0, 4, 20, -2.0, 0, 4, 20, 2.0, 0},
      {"after turning it moves on", 0, 4, 20, 2.0, 0, 6, 20, 2.0, 0},
      {"reaches the left limit x 3", 0, 5, 20, -2.0, 0, 3, 20, -2.0, 0},
      {"reaches the right limit x 310", 0, 308, 20, 2.0, 0, 310, 20, 2.0, 0},
      {"reaches the top limit y 3", 0, 20, 5, 0, -2.0, 20, 3, 0, -2.0},
      {"reaches the bottom limit y 190", 0, 20, 188, 0, 2.0, 20, 190, 0, 2.0},
      {"entering the panel over its top is sent back up", 1, 140, 42, 0, 3.0, 140, 42, 0, -3.0},
      {"leaving the panel is left alone", 1, 140, 48, 0, -2.0, 140, 46, 0, -2.0},
      {"at the panel's corner it may turn both ways", 2, 93, 43, 2.0, 2.0, 93, 43, -2.0, -2.0},
      {"inside a new panel it goes back to its corner", 3, 150, 100, 1.5, -0.5, 306, 187, 1.5, -0.5},
  };
  for (const BounceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Ball& b = ball[c.slot];
    put_ball(b, c.x, c.y, c.vx, c.vy);
    BallDemo();
    EXPECT_EQ(b.x, c.nextX);
    EXPECT_EQ(b.y, c.nextY);
    EXPECT_EQ(b.fx, Fixed(c.nextX));
    EXPECT_EQ(b.fy, Fixed(c.nextY));
    EXPECT_EQ(b.vx, Fixed(c.nextVx));
    EXPECT_EQ(b.vy, Fixed(c.nextVy));
    // Parks the ball again, so that the next case, often in another slot, has only one moving
    // ball.
    put_ball(b, 20, 170, 0, 0);
  }
}

TEST_F(BallDemoTest, TheBallsAreShownAfterTheRetrace) {
  put_ball(ball[0], 30, 20, 1.0, 0);
  BallDemo();
  // One step takes the ball from x 30 to 31, so it covers x 31-37 and y 20-26; two opposite
  // corners are looked up.
  EXPECT_EQ(kit::pixel(g.visualPage, 31, 20), 15);
  EXPECT_EQ(kit::pixel(g.visualPage, 37, 26), 15);
}

TEST_F(BallDemoTest, InitDemoStartsEveryBallAtItsCornerAtSpeedTwo) {
  // The playfield's four corners, seven pixels in.
  const int corners[kBalls][2] = {{7, 7}, {306, 7}, {7, 187}, {306, 187}};
  InitDemo();
  for (int k = 0; k < kBalls; ++k) {
    const Ball& b = ball[k];
    EXPECT_EQ(b.x, corners[k][0]);
    EXPECT_EQ(b.y, corners[k][1]);
    EXPECT_EQ(b.x2, corners[k][0] + 6);
    EXPECT_EQ(b.speed, 2);
    // A diagonal of length 2 at an angle number from 30 to 59.
    const double vx = b.vx.value / 65536.0;
    const double vy = b.vy.value / 65536.0;
    // Velocities are 16.16 fixed point, and the squares of both parts add up to the speed squared,
    // 4. At angle number 30, about 42 degrees, the vertical part is about 1.34, hence the bound of
    // 1.2 below.
    EXPECT_NEAR(vx * vx + vy * vy, 4.0, 0.01);
    EXPECT_GT(vx * b.xdir, 0.0);
    EXPECT_GT(vy * b.ydir, 1.2);
  }
}

struct PilotBall {
  int x, y, ydir;
  int16_t active;
};

struct PilotCase {
  std::array<PilotBall, kBalls> balls;
  int followedX;  // -1: none in play
};

class AutoPilotTest : public ::testing::TestWithParam<PilotCase> {};

TEST_P(AutoPilotTest, FollowsTheBallThatNeedsThePaddleMost) {
  const PilotCase& c = GetParam();
  for (int k = 0; k < kBalls; ++k) {
    ball[k].x = static_cast<int16_t>(c.balls[k].x);
    ball[k].y = static_cast<int16_t>(c.balls[k].y);
    ball[k].ydir = static_cast<int16_t>(c.balls[k].ydir);
    ball[k].active = c.balls[k].active;
  }
  paddle.x = 150;
  DemoMidPt = 14;
  // The result is a signed distance from the paddle's middle to the ball: 200 - 150 - 14 = 36 to
  // the right, 100 - 150 - 14 = -64 to the left, and 0 with no ball in play.
  const int expected = c.followedX < 0 ? 0 : c.followedX - 150 - 14;
  EXPECT_EQ(AutoPilot(), expected);
}

// Marked as falling, so it would win over the rising ball in the fifth case if its active flag
// were ignored.
constexpr PilotBall kOff{300, 10, 1, 0};

// The expected choices agree with taking the largest ydir * y: 120 over -40 in the first case, -40
// over -120 in the second, 150 over 90 in the third.
INSTANTIATE_TEST_SUITE_P(
    Choices, AutoPilotTest,
    ::testing::Values(
        // one rising at y 40, one falling at y 120: the falling one
        PilotCase{{PilotBall{100, 40, -1, 1}, PilotBall{200, 120, 1, 1}, kOff, kOff}, 200},
        // both rising, at 40 and 120: the higher one
        PilotCase{{PilotBall{100, 40, -1, 1}, PilotBall{200, 120, -1, 1}, kOff, kOff}, 100},
        // of two falling, the lower one
        PilotCase{{PilotBall{100, 150, 1, 1}, PilotBall{200, 90, 1, 1}, kOff, kOff}, 100},
        // equal values: the lower slot
        PilotCase{{kOff, PilotBall{120, 80, 1, 1}, PilotBall{220, 80, 1, 1}, kOff}, 120},
        // balls out of play do not count
        PilotCase{{kOff, kOff, kOff, PilotBall{90, 60, -1, 1}}, 90},
        PilotCase{{kOff, kOff, kOff, kOff}, -1}));

}  // namespace
