// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/play.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fixture.h"
#include "game/objects.h"
#include "game/startup.h"
#include "game/trace.h"
#include "input/input.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/joystick.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "kit/random.h"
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


// The play loop run as the demonstration runs it, silent and without the
// "*** READY! ***" box, watched frame by frame.
class PlayLoop : public GameTest {
 protected:
  struct Seen {
    int nbricks;
    int dissolving;
  };

  void SetUp() override {
    GameTest::SetUp();
    IO = InputControl();
    IO.Setup();
    // No delay in the dissolves that redraw the playfield.
    Timie[0] = 0;
    Timie[2] = 12800;
    Demo = 1;
    seen.clear();
  }
  void TearDown() override {
    trace_set_frame_hook(nullptr);
    Demo = 0;
    kit::reset();
  }

  static std::vector<Seen> seen;
};

std::vector<PlayLoop::Seen> PlayLoop::seen;

// After the first frame only brick 0 stands, and the first ball is about to
// break it; the launched ball flies on, far from the paddle.
TEST_F(PlayLoop, TheWallEndsOnlyWhenItsLastBrickHasDissolved) {
  trace_set_frame_hook([] {
    if (seen.empty()) {
      P->hits.fill(0);
      P->hits[0] = 1;
      P->nbricks = 1;
      put_ball(0, 80, 61, 1, -1, 1);
    }
    seen.push_back({P->nbricks, DBricks.count});
  });
  Play();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[1].nbricks, 0) << "the ball broke the last brick in the second frame";
  EXPECT_EQ(seen[1].dissolving, 1);
  // The dissolve shows its pictures for 20 frames from the hit on.
  ASSERT_EQ(seen.size(), 21u) << "the wall ended after " << seen.size() << " frames";
  EXPECT_EQ(seen.back().nbricks, 0);
  EXPECT_EQ(seen.back().dissolving, 0) << "the wall ended while its last brick was still dissolving";
  EXPECT_EQ(seen[19].dissolving, 1);
}

struct LaunchDelayCase {
  long clockStart;
  long ticks;
};

std::vector<long> frameClocks;

// Seed 20 gives the demonstration level 4, two balls a wall. The launch timer
// counts the clock in units of 19 ticks and launches once it has moved on by
// more than three: 76 ticks after a wall that starts on the first tick of a
// unit, 58 after one that starts on its last.
TEST_F(PlayLoop, TheSecondBallFollows58To76TicksAfterTheFirst) {
  const LaunchDelayCase cases[] = {{1900, 76}, {1918, 58}};
  for (const LaunchDelayCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "clock from tick " << c.clockStart);
    SetUp();
    kit::set_clock_start(c.clockStart);
    kit::srand(20);
    frameClocks.clear();
    trace_set_frame_hook([] {
      frameClocks.push_back(fg_getclock());
      if (blaunched == 2) kit::request_quit();
    });
    EXPECT_THROW(Play(), kit::QuitRequested) << "the wall ended before a second ball came";
    ASSERT_GE(frameClocks.size(), 2u);
    EXPECT_EQ(P->level, 4);
    // The launch happens first thing in its frame, when the clock still reads
    // what it read at the end of the frame before.
    EXPECT_EQ(frameClocks[frameClocks.size() - 2] - c.clockStart, c.ticks) << "ticks from the first ball to the second";
    TearDown();
  }
}

}  // namespace
