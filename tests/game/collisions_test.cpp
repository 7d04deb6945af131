// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/collisions.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/fixed.h"
#include "game/objects.h"
#include "game/playfield.h"
#include "game/sounds.h"
#include "kit/speaker.h"
#include "fixture.h"

namespace {

using Collisions = GameTest;

// The angle number whose table entries give this velocity.
int angle_of(const Ball& b) {
  for (int a = 0; a < 256; ++a) {
    // Direction and speed are multiplied in, so mirrored bounces give the same number. The match
    // is exact, and -1 fails every case because no case expects it.
    if (b.vx.value == cos_table[a] * b.speed * b.xdir && b.vy.value == sin_table[a] * b.speed * b.ydir) return a;
  }
  return -1;
}

struct AngleCase {
  int difficulty;
  int xdir;
  int d;
  int angle;
};

// The paddle is at x 150; d counts from the end the ball approached to its
// middle column.
TEST_F(Collisions, PaddleAngleFollowsWhereTheBallStrikes) {
  // A strike near the end the ball came from sends it up steeply, one near the far end flatly. At
  // difficulty 2 each column further on takes 2 off the angle number: d 3 gives 63, d 11 gives 47
  // and d 16 gives 37.
  const AngleCase cases[] = {
      {0, 1, 18, 50}, {0, 1, 36, 30}, {0, 1, 37, 28}, {0, 1, 3, 66}, {0, -1, 18, 50},
      {0, -1, 36, 30}, {2, 1, 3, 63}, {2, 1, 11, 47}, {2, 1, 16, 37}, {2, -1, 3, 63},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "difficulty " << c.difficulty << " xdir " << c.xdir << " d " << c.d);
    paddle.SetFrame(c.difficulty);
    place_paddle(150);
    int middle = c.xdir == 1 ? paddle.x + c.d : paddle.x2 - c.d;
    // The middle column of a 7-pixel ball is 3 to the right of its x: for d 18 moving right the
    // middle is 168 and the ball starts at 165.
    Ball& b = put_ball(0, middle - 3, 180, c.xdir, 1, 4);
    do_collisions();
    EXPECT_EQ(b.ydir, -1);
    EXPECT_EQ(b.xdir, c.xdir);
    EXPECT_EQ(b.touching, 1);
    EXPECT_EQ(angle_of(b), c.angle);
    EXPECT_LT(b.vy.value, 0);
  }
}

// Angle numbers above 64 have a negative cosine: the ball turns back.
TEST_F(Collisions, SteepestBounceTurnsTheBallBack) {
  Ball& b = put_ball(0, 150, 180, 1, 1, 4);
  do_collisions();
  // The backward motion comes from the cosine's sign alone; xdir keeps its old value, so the two
  // may disagree in sign after a bounce.
  EXPECT_EQ(b.xdir, 1);
  EXPECT_LT(b.vx.value, 0);
}

struct CornerCase {
  int x;
  int xdir;
};

TEST_F(Collisions, BallOverAnEndItMovesTowardsGoesBack) {
  // At x 146 the ball covers 146-152 and sticks out past the paddle's left end at 150; at x 180 it
  // covers 180-186, past the right end at 185. Both parts of the velocity are then reversed as
  // they are, with no angle taken from the table.
  const CornerCase cases[] = {{146, 1}, {180, -1}};
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.x);
    Ball& b = put_ball(0, c.x, 182, c.xdir, 1, 4);
    Fixed vx = b.vx;
    Fixed vy = b.vy;
    do_collisions();
    EXPECT_EQ(b.vx.value, -vx.value);
    EXPECT_EQ(b.vy.value, -vy.value);
    EXPECT_EQ(b.xdir, -c.xdir);
    EXPECT_EQ(b.ydir, -1);
  }
}

TEST_F(Collisions, LongOverlapBouncesOnce) {
  Ball& b = put_ball(0, 160, 181, 1, 1, 4);
  do_collisions();
  Fixed vy = b.vy;
  EXPECT_LT(vy.value, 0);
  // The ball is left where it is, so it still overlaps the paddle. The touching flag keeps it from
  // being turned again in each frame, and clears only once the overlap ends.
  for (int frame = 0; frame < 3; ++frame) {
    do_collisions();
    EXPECT_EQ(b.vy.value, vy.value);
    EXPECT_EQ(b.touching, 1);
  }
  // Both edges are moved by hand, since y2 is stored and does not follow y.
  b.y = 170;
  b.y2 = 176;
  do_collisions();
  EXPECT_EQ(b.touching, 0);
}

struct EdgeCase {
  const char* what;
  // The ball's top left corner: at y 178 its bottom row is 184, the paddle's top row, and at x 144
  // its right column is 150, the paddle's left end.
  int x, y;
  int bounces;
};

// The paddle spans x 150-185 and y 184-187; the ball is 7 by 7. Sharing only
// the paddle's outer row or column is no overlap yet.
TEST_F(Collisions, BallBouncesOnlyWhenItOverlapsThePaddleByMoreThanAnEdge) {
  const EdgeCase cases[] = {
      {"bottom row on the paddle's top row", 160, 178, 0},
      {"one row into the paddle", 160, 179, 1},
      {"right column on the paddle's left end", 144, 181, 0},
      {"one column into the left end", 145, 181, 1},
      {"left column on the paddle's right end", 185, 181, 0},
      {"one column into the right end", 184, 181, 1},
      {"top row on the paddle's bottom row", 160, 187, 0},
      {"one row above the bottom row", 160, 186, 1},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Ball& b = put_ball(0, c.x, c.y, 1, 1);
    do_collisions();
    // Going back off an end also sets ydir to -1, so either kind of bounce counts here.
    EXPECT_EQ(b.ydir, c.bounces ? -1 : 1);
    EXPECT_EQ(b.touching, c.bounces);
  }
}

struct JuggleCase {
  int juggle;
  int diedAfterFirst;
};

TEST_F(Collisions, LostBallsEndTheLifeByTheJugglingRule) {
  // With goJuggle at 1 the first ball lost ends the life though another is in play; with 0 the
  // life lasts until bctr reaches 0.
  const JuggleCase cases[] = {{1, 1}, {0, 0}};
  for (const JuggleCase& c : cases) {
    SCOPED_TRACE(c.juggle);
    goJuggle = static_cast<int16_t>(c.juggle);
    Died = 0;
    bctr = 2;
    put_ball(0, 200, 188, 1, 1);
    put_ball(1, 250, 100, 1, 1);
    do_collisions();
    EXPECT_EQ(ball[0].active, 0);
    EXPECT_EQ(bctr, 1);
    EXPECT_EQ(Died, c.diedAfterFirst);

    put_ball(1, 250, 190, 1, 1);
    do_collisions();
    EXPECT_EQ(bctr, 0);
    EXPECT_EQ(Died, 1);
  }
}

// A ball whose top is on the paddle's bottom row is still in play.
TEST_F(Collisions, BallIsLostOnlyBelowThePaddle) {
  // x 200 is to the right of the paddle's end at 185, so the ball can only pass it, never bounce.
  bctr = 1;
  Ball& b = put_ball(0, 200, 187, 1, 1);
  do_collisions();
  EXPECT_EQ(b.active, 1);
  put_ball(0, 200, 188, 1, 1);
  do_collisions();
  EXPECT_EQ(b.active, 0);
  EXPECT_EQ(Died, 1);
}

struct ProbeCase {
  const char* what;
  // Brick numbers, ten to a row from the bottom left: 13 is row 1, column 3.
  std::vector<int> standing;
  int x, y;
  int hit;
};

// Columns start at x 79 every 24 pixels; rows go up from y 60 every 8.
TEST_F(Collisions, WallIsProbedAtTheFourCornersInOrder) {
  // At (148, 49) the ball covers x 148-154 and y 49-55. Its left edge is in column (148 - 79) / 24
  // = 2 and its right edge in column 3; its bottom is in row (60 - 55) / 8 = 0 and its top in row
  // 1. The corners thus meet bricks 2, 12, 3 and 13, and taking one away each time shows the next
  // in the order.
  const ProbeCase cases[] = {
      {"columns 2 and 3 of one row", {2, 3}, 148, 54, 2},
      {"bottom-left first", {2, 12, 3, 13}, 148, 49, 2},
      {"then top-left", {12, 3, 13}, 148, 49, 12},
      {"then bottom-right", {3, 13}, 148, 49, 3},
      {"then top-right", {13}, 148, 49, 13},
      {"top row from above", {59}, 310, 7, 59},
      {"bottom row from below", {0}, 80, 60, 0},
      {"nothing standing", {}, 148, 49, -1},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.what);
    P->hits.fill(0);
    for (int i : c.standing) P->hits[i] = 1;
    P->nbricks = static_cast<int16_t>(c.standing.size());
    Ball& b = put_ball(0, c.x, c.y, 1, -1);
    do_collisions();
    // One ball takes at most one brick in a call: the others its corners touch must still stand.
    for (int i : c.standing) EXPECT_EQ(P->hits[i], i == c.hit ? 0 : 1) << i;
    EXPECT_EQ(b.ydir, c.hit >= 0 ? 1 : -1);
  }
}

TEST_F(Collisions, BallsAboveOrBelowTheWallHitNothing) {
  // At y 61 the ball is one row below the wall's lowest line, 60. At y 5 its bottom is 11, and (60
  // - 11) / 8 = 6 is past the top row, 5.
  const int ys[] = {61, 5};
  for (int y : ys) {
    Ball& b = put_ball(0, 150, y, 1, -1);
    do_collisions();
    EXPECT_EQ(b.ydir, -1) << y;
  }
  EXPECT_EQ(P->nbricks, 60);
}

class BrickHits : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    load_effects();
    // With Sound at 0 no effect would start, and the checks on fg_playing and the weight would
    // have nothing to see.
    Sound = 1;
  }
  void TearDown() override { fg_hush(); }

  // One ball into brick 2 of the bottom row, upward.
  void hit_brick() {
    // The ball covers x 130-136, within column 2, and y 54-60, within row 0, so all four corners
    // meet the same brick.
    put_ball(0, 130, 54, 1, -1);
    do_collisions();
  }
};

TEST_F(BrickHits, MultipleHitsTurnTheBallWithoutPointsUntilTheLast) {
  P->hits[2] = 3;
  for (int hit = 1; hit <= 2; ++hit) {
    SCOPED_TRACE(hit);
    hit_brick();
    EXPECT_EQ(ball[0].ydir, 1);
    EXPECT_EQ(P->hits[2], 3 - hit);
    EXPECT_EQ(P->score, 0);
    EXPECT_EQ(P->nbricks, 60);
    EXPECT_EQ(fg_playing(), 0);
    EXPECT_EQ(DBricks.count, 0);
  }
  // Only the hit that brings the count to 0 scores, lowers nbricks and starts the effect.
  hit_brick();
  EXPECT_EQ(ball[0].ydir, 1);
  EXPECT_EQ(P->hits[2], 0);
  EXPECT_EQ(P->score, 100);
  EXPECT_EQ(P->nbricks, 59);
  EXPECT_EQ(fg_playing(), 1);
  EXPECT_EQ(soundz::Weight, sDissolve.weight);
}

TEST_F(BrickHits, BreakThruKeepsTheBallsCourse) {
  // Breaking through changes only the ball's course; a brick with two hits still needs two.
  goThru = 1;
  P->hits[2] = 2;
  hit_brick();
  EXPECT_EQ(ball[0].ydir, -1);
  EXPECT_EQ(P->hits[2], 1);
  hit_brick();
  EXPECT_EQ(ball[0].ydir, -1);
  EXPECT_EQ(P->hits[2], 0);
  EXPECT_EQ(P->score, 100);
}

TEST_F(BrickHits, SecondBallFindsTheBrickGone) {
  put_ball(0, 130, 54, 1, -1);
  // Covering x 134-140, the second ball is over the same brick. Ball 0 is handled first and takes
  // the last hit, so ball 1 flies on and nothing is scored or queued twice.
  put_ball(1, 134, 54, 1, -1);
  do_collisions();
  EXPECT_EQ(ball[0].ydir, 1);
  EXPECT_EQ(ball[1].ydir, -1);
  EXPECT_EQ(P->score, 100);
  EXPECT_EQ(P->nbricks, 59);
  EXPECT_EQ(DBricks.count, 1);
}

TEST_F(BrickHits, DissolvingBrickIsQueuedAndStartsItsAnimation) {
  P->hits[13] = 1;
  put_ball(0, 160, 46, 1, -1);
  do_collisions();
  ASSERT_EQ(DBricks.count, 1);
  EXPECT_EQ(DBricks.list[0].row, 1);
  EXPECT_EQ(DBricks.list[0].col, 3);
  EXPECT_EQ(DBricks.tail, 1);
  EXPECT_EQ(brick[13].frameIndex, 1);
  EXPECT_EQ(brick[13].delay, 6);
  EXPECT_EQ(brick[13].delayCount, 0);
  // The second row is worth 125, 25 more than the bottom row.
  EXPECT_EQ(P->score, 125);
  EXPECT_EQ(soundz::Weight, sDissolve.weight);
}

TEST_F(BrickHits, QueueWrapsAtItsEnd) {
  // Equal head and tail with a count of 0 is an empty queue; the next brick goes into the last
  // slot, 59, and the tail returns to 0.
  DBricks.head = DBricks.tail = 59;
  hit_brick();
  EXPECT_EQ(DBricks.list[59].col, 2);
  EXPECT_EQ(DBricks.tail, 0);
}

// Without dissolving the brick is blanked on the background and hidden pages.
TEST_F(BrickHits, BrokenBrickIsBlankedAtOnceWithoutDissolving) {
  goDissolve = 0;
  // The wall is drawn on both pages first, so that the zeros found later come from blanking and
  // not from empty pages.
  fg_setpage(g.backgroundPage);
  P->draw_bricks();
  fg_setpage(g.hiddenPage);
  P->draw_bricks();
  hit_brick();
  EXPECT_EQ(DBricks.count, 0);
  EXPECT_EQ(fg_getpage(), g.hiddenPage);
  EXPECT_EQ(soundz::Weight, sBrick.weight);
  const Brick& b = brick[2];
  for (int page : {g.backgroundPage, g.hiddenPage}) {
    for (int y = b.y; y <= b.y2; ++y) {
      for (int x = b.x; x <= b.x2; ++x) ASSERT_EQ(kit::pixel(page, x, y), 0) << page << " " << x << "," << y;
    }
  }
  // The neighbour, sampled at its middle, must survive, which also proves that draw_bricks had put
  // something there.
  EXPECT_NE(kit::pixel(g.backgroundPage, brick[3].x + 12, brick[3].y + 4), 0);
}

TEST_F(BrickHits, PaddleBounceSoundsUnlessAHeavierEffectPlays) {
  put_ball(0, 160, 181, 1, 1);
  do_collisions();
  EXPECT_EQ(fg_playing(), 1);
  EXPECT_EQ(soundz::Weight, sPaddle.weight);

  ASSERT_GT(sBell.weight, sPaddle.weight);
  fg_hush();
  sBell.Play(5);
  // Ball 0 still touches the paddle and does not bounce again, so only ball 1 could start the
  // paddle's effect. Its touching flag shows that the bounce took place while the heavier bell
  // kept sounding.
  put_ball(1, 170, 181, 1, 1);
  do_collisions();
  EXPECT_EQ(ball[1].touching, 1);
  EXPECT_EQ(soundz::Weight, sBell.weight);
}

TEST_F(BrickHits, NothingSoundsWithSoundOff) {
  Sound = 0;
  hit_brick();
  put_ball(1, 160, 181, 1, 1);
  do_collisions();
  EXPECT_EQ(fg_playing(), 0);
  EXPECT_EQ(soundz::Weight, 0);
}

using Scoring = BrickHits;

TEST_F(Scoring, ScorePastTheCeilingCountsOnFromZero) {
  // The brick is in the second row: 99900 + 125 = 100025 passes 99990. The score restarts at 0
  // with nothing carried over, while the high score stops at 99990.
  P->score = 99900;
  high = 99900;
  put_ball(0, 130, 46, 1, -1);
  do_collisions();
  EXPECT_EQ(P->score, 0);
  EXPECT_EQ(P->maxed, 1);
  EXPECT_EQ(high, 99990);
  EXPECT_TRUE(shows_text(g.hiddenPage, 4, 15, 0, 7, "00000"));
  EXPECT_TRUE(shows_text(g.hiddenPage, 4, 13, 0, 7, "99990"));
}

struct HighCase {
  int demo;
  int32_t high;
  const char* shown;
};

TEST_F(Scoring, HighScoreRisesWithTheScoreOutsideTheDemonstration) {
  const HighCase cases[] = {{0, 1200, "01200"}, {1, 1000, "01000"}};
  for (const HighCase& c : cases) {
    SCOPED_TRACE(c.demo);
    fg_erase();
    Demo = static_cast<int16_t>(c.demo);
    P->score = 1000;
    high = 1000;
    // Written beforehand, so the demonstration case can show that the old figure is left on the
    // screen.
    textxy(4, 13, 0, 7, "01000", 0);
    // Row 4 is worth 200, which makes 1200. The demonstration case moves one column to the right,
    // because the first case has already broken the brick in column 2.
    put_ball(0, 130 + 24 * c.demo, 22, 1, -1);
    do_collisions();
    EXPECT_EQ(high, c.high);
    EXPECT_TRUE(shows_text(g.hiddenPage, 4, 13, 0, 7, c.shown));
  }
}

TEST_F(Scoring, SecondPlayersScoreHasItsOwnRow) {
  // The index and the pointer P are set together: the row on the screen and the score must belong
  // to the same player.
  current_player = 1;
  P = &player[1];
  hit_brick();
  EXPECT_TRUE(shows_text(g.hiddenPage, 4, 16, 0, 7, "00100"));
  EXPECT_EQ(player[0].score, 0);
}

struct BonusCase {
  int32_t before;
  int lives;
};

// Brick 2 of the bottom row is worth 100: the life comes with the brick that
// reaches 25000 exactly, not one brick later.
TEST_F(Scoring, ExtraLifeComesAtExactly25000) {
  // 24899 + 100 = 24999 falls one point short, and 24900 + 100 = 25000 is enough.
  const BonusCase cases[] = {{24899, 3}, {24900, 4}};
  for (const BonusCase& c : cases) {
    P->score = c.before;
    P->lives = 3;
    P->bonus = 0;
    hit_brick();
    EXPECT_EQ(P->score, c.before + 100);
    EXPECT_EQ(P->lives, c.lives) << "after a score of " << P->score;
    EXPECT_EQ(P->bonus, c.lives - 3) << "after a score of " << P->score;
    // Puts the brick back for the next case, with nbricks raised to match.
    P->hits[2] = 1;
    ++P->nbricks;
  }
}

TEST_F(Scoring, ExtraLifeIsGivenOnce) {
  P->score = 24900;
  put_ball(0, 130, 46, 1, -1);
  do_collisions();
  EXPECT_EQ(P->score, 25025);
  EXPECT_EQ(P->lives, 4);
  EXPECT_EQ(P->bonus, 1);
  // The brick's own effect is due in the same call, but the bell is the one left sounding.
  EXPECT_EQ(soundz::Weight, sBell.weight);
  EXPECT_TRUE(shows_text(g.hiddenPage, 7, 18, 0, 7, "4"));

  // 49900 + 125 = 50025 passes a second multiple of 25000, yet no life is added once bonus is set.
  // The ball is one column further right, where the brick still stands.
  P->score = 49900;
  put_ball(0, 154, 46, 1, -1);
  do_collisions();
  EXPECT_EQ(P->lives, 4);
}

}  // namespace
