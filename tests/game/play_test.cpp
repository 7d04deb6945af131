#include "game/play.h"

#include <gtest/gtest.h>

#include <array>

#include "game/objects.h"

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

}  // namespace
