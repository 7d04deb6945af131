#include "game/play.h"

#include <gtest/gtest.h>

#include <array>

#include "game/objects.h"
#include "input/input.h"
#include "kit/host.h"
#include "kit/joystick.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "kit/video.h"

namespace {

struct TurnCase {
  int players;
  std::array<int16_t, 2> lives;
  int16_t current;
  int next;
};

class NextPlayer : public ::testing::TestWithParam<TurnCase> {};

TEST_P(NextPlayer, TakesTheNextPlayerWithLivesLeft) {
  const TurnCase& c = GetParam();
  num_players = static_cast<int16_t>(c.players);
  player[0].lives = c.lives[0];
  player[1].lives = c.lives[1];
  current_player = c.current;
  EXPECT_EQ(get_next_player(), c.next);
  if (c.next >= 0) {
    EXPECT_EQ(current_player, c.next);
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, NextPlayer,
                         ::testing::Values(TurnCase{1, {3, 0}, -1, 0},     // the first turn of a game
                                           TurnCase{1, {2, 0}, 0, 0},      // one player plays on
                                           TurnCase{1, {0, 0}, 0, -1},     // and is done without lives
                                           TurnCase{2, {3, 3}, -1, 0},     // two players: the first begins
                                           TurnCase{2, {3, 3}, 0, 1},      // the turn passes
                                           TurnCase{2, {3, 3}, 1, 0},      // and comes back
                                           TurnCase{2, {0, 2}, 1, 1},      // a player without lives is skipped
                                           TurnCase{2, {2, 0}, 0, 0},      // from either side
                                           TurnCase{2, {0, 0}, 1, -1}));   // nobody left

TEST(LevelTable, BallsAndLaunchSpeedByLevel) {
  const std::array<int, 12> balls = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  const std::array<int, 12> speeds = {3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5};
  for (int level = 1; level <= 12; ++level) {
    EXPECT_EQ(balls_of_level(level), balls[level - 1]) << "level " << level;
    EXPECT_EQ(speed_of_level(level), speeds[level - 1]) << "level " << level;
  }
}

// The play loop's input: the record as one poll leaves it.
class Displacement : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    fg_setmode(19);
    IO = InputControl();
    IO.Setup();
    fg_kbinit(1);
    IO.kbHandler = 1;
    Demo = 0;
    mb = 0;
  }

  void TearDown() override { kit::reset(); }

  static int frame() {
    IO.Read();
    return paddle_displacement();
  }
};

struct StickCase {
  int x;
  int dx;
};

class StickDisplacement : public Displacement, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDisplacement, ProportionalToDeflectionRoundedTowardZero) {
  kit::set_joystick_present(true);
  kit::joystick_axes(GetParam().x, 0);
  EXPECT_EQ(frame(), GetParam().dx);
}

INSTANTIATE_TEST_SUITE_P(Deflections, StickDisplacement,
                         ::testing::Values(StickCase{0, 0}, StickCase{32767, 5}, StickCase{-32768, -5},
                                           StickCase{16383, 2}, StickCase{-16383, -2}, StickCase{6553, 0},
                                           StickCase{6554, 1}, StickCase{-6554, -1}));

TEST_F(Displacement, MouseMotionWinsOverTheStick) {
  kit::set_joystick_present(true);
  kit::joystick_axes(-32767, 0);
  kit::mouse_motion(3, 0);
  EXPECT_EQ(frame(), 3);
  // The mouse is back at rest, and the stick steers the next frame.
  EXPECT_EQ(frame(), -5);
}

TEST_F(Displacement, WithoutAGamepadOnlyTheMouseMoves) {
  kit::joystick_axes(32767, 0);
  EXPECT_EQ(frame(), 0);
  kit::mouse_motion(-4, 0);
  EXPECT_EQ(frame(), -4);
}

TEST_F(Displacement, TheFirstGamepadButtonHoldsStickyBalls) {
  kit::set_joystick_present(true);
  kit::joystick_buttons(2);
  frame();
  EXPECT_EQ(mb, 0);
  kit::joystick_buttons(1);
  frame();
  EXPECT_NE(mb, 0);
  kit::joystick_buttons(0);
  frame();
  EXPECT_EQ(mb, 0);
  kit::key_down(56);
  frame();
  EXPECT_NE(mb, 0);
}

}  // namespace
