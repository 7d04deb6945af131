// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/objects.h"

#include <gtest/gtest.h>

#include "kit/random.h"
#include "kit/video.h"
#include "fixture.h"

namespace {

using Objects = GameTest;

// The frames were cut by init_objects in the fixture. A brick picture takes one byte per pixel, so
// its size is 24 * 8 = 192 and a row is 24 bytes.
TEST_F(Objects, FramesAreCutAtTheirSheetSizes) {
  const int widths[] = {36, 28, 20, 12};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Fpaddles[k].width, widths[k]);
    EXPECT_EQ(Fpaddles[k].height, 4);
    EXPECT_EQ(Fpaddles[k].owned, 1);
  }
  EXPECT_EQ(Fball.width, 7);
  EXPECT_EQ(Fball.height, 7);
  for (const Frame& f : Fbricks) {
    EXPECT_EQ(f.width, 24);
    EXPECT_EQ(f.height, 8);
    EXPECT_EQ(f.size, 24 * 8);
    EXPECT_EQ(f.byteWidth, 24);
  }
  for (const Ball& b : ball) {
    EXPECT_EQ(b.width, 7);
    EXPECT_EQ(b.midpt, 3);
  }
}

// All four paddles are the left-hand parts of one drawing.
TEST_F(Objects, NarrowerPaddlesAreTheLeftOfTheWidest) {
  for (int k = 1; k < 4; ++k) {
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < Fpaddles[k].width; ++col) {
        // Each picture is indexed with its own byteWidth, because rows of different widths lie at
        // different distances. The assertion stops at the first wrong pixel instead of reporting
        // each one.
        ASSERT_EQ(Fpaddles[k].image[row * Fpaddles[k].byteWidth + col], Fpaddles[0].image[row * Fpaddles[0].byteWidth + col])
            << k << " " << row << "," << col;
      }
    }
  }
}

struct DifficultyCase {
  int difficulty;
  int width;
  int midpoint;
};

TEST_F(Objects, PaddleFrameSetsTheWidthAndTheCentringOffset) {
  const DifficultyCase cases[] = {{0, 36, 14}, {1, 28, 10}, {2, 20, 6}, {3, 12, 2}};
  for (const DifficultyCase& c : cases) {
    paddle.SetFrame(c.difficulty);
    EXPECT_EQ(paddle.width, c.width);
    EXPECT_EQ(paddle.height, 4);
    // Half the room left beside a ball 7 pixels wide, rounded down: (36 - 7) / 2 = 14 and (12 - 7)
    // / 2 = 2.
    EXPECT_EQ((paddle.width - 7) / 2, c.midpoint);
    // SetFrame must move the right edge along with the width, while x stays where it was.
    EXPECT_EQ(paddle.x2, paddle.x + c.width - 1);
  }
  EXPECT_EQ(paddle.active, 1);
}

// Index 0 is the left end of the bottom row. Each row further up lies 8 pixels higher and is worth
// 25 more: row 1 is at y 45 with 125 points. Each row has four pictures of its own in Fbricks.
TEST_F(Objects, WallIsLaidOutFromTheBottomRowUp) {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Brick& b = brick[r * kColumns + c];
      SCOPED_TRACE(r * kColumns + c);
      EXPECT_EQ(b.x, 79 + 24 * c);
      EXPECT_EQ(b.y, 53 - 8 * r);
      EXPECT_EQ(b.x2, b.x + 23);
      EXPECT_EQ(b.y2, b.y + 7);
      EXPECT_EQ(b.points, 100 + 25 * r);
      EXPECT_EQ(b.frames, &Fbricks[4 * r]);
      EXPECT_EQ(b.frameCount, 4);
    }
  }
}

TEST_F(Objects, SingleHitWallsNeedOneHitEach) {
  Player& p = player[0];
  // Empty hits and a wrong count go in first, so the values checked below must come from
  // activate_bricks.
  p.hits.fill(0);
  p.nbricks = 17;
  p.activate_bricks();
  EXPECT_EQ(p.nbricks, 60);
  for (int16_t h : p.hits) EXPECT_EQ(h, 1);
}

TEST_F(Objects, MultipleHitWallsNeedOneToThreeAboutEqually) {
  goMultiHits = 1;
  // A fixed seed makes the counts the same on every run. Fifty walls of 60 bricks give 3000 draws,
  // about 1000 for each value, and the bounds allow 100 either way.
  kit::srand(7);
  int counts[4] = {0, 0, 0, 0};
  for (int wall = 0; wall < 50; ++wall) {
    player[0].activate_bricks();
    for (int16_t h : player[0].hits) {
      // Checked before h is used as an index into counts; entry 0 stays unused.
      ASSERT_GE(h, 1);
      ASSERT_LE(h, 3);
      ++counts[h];
    }
  }
  for (int h = 1; h <= 3; ++h) {
    EXPECT_GT(counts[h], 900) << h;
    EXPECT_LT(counts[h], 1100) << h;
  }
}

TEST_F(Objects, FillingAWallResetsTheBrickAnimations) {
  Brick& b = brick[5];
  b.delay = 6;
  b.delayCount = 3;
  // Four steps run through all four pictures and set done, so there is something to reset.
  for (int k = 0; k < 4; ++k) b.NextFrame();
  ASSERT_EQ(b.done, 1);
  player[0].activate_bricks();
  EXPECT_EQ(b.frameIndex, 0);
  EXPECT_EQ(b.done, 0);
  EXPECT_EQ(b.delay, 0);
  EXPECT_EQ(b.delayCount, 0);
}

TEST_F(Objects, ResettingTheBrickAnimationsLeavesTheWallAlone) {
  Player& p = player[1];
  // A wall with one brick gone and a count that agrees. Unlike activate_bricks, reset_brick_ctrs
  // must not refill it.
  p.hits[4] = 0;
  p.nbricks = 59;
  brick[4].NextFrame();
  p.reset_brick_ctrs();
  EXPECT_EQ(brick[4].frameIndex, 0);
  EXPECT_EQ(p.hits[4], 0);
  EXPECT_EQ(p.nbricks, 59);
}

// The brick objects are shared, the walls are not.
TEST_F(Objects, EachPlayerSeesTheirOwnWall) {
  for (int i = 0; i < kColumns; ++i) player[0].hits[i] = 0;
  player[1].hits[25] = 0;
  // Going back to player 0 shows that drawing the other wall left the first one unchanged.
  for (int turn : {0, 1, 0}) {
    SCOPED_TRACE(turn);
    // Without this, bricks drawn in the previous turn would still be lit where this player has
    // none.
    fg_erase();
    player[turn].reset_brick_ctrs();
    player[turn].draw_bricks();
    for (int i = 0; i < kBricks; ++i) {
      const Brick& b = brick[i];
      bool lit = false;
      for (int y = b.y; y <= b.y2; ++y) {
        // One pixel that is not 0 anywhere in the rectangle counts as a drawn brick.
        for (int x = b.x; x <= b.x2; ++x) lit |= kit::pixel(fg_getpage(), x, y) != 0;
      }
      EXPECT_EQ(lit, player[turn].hits[i] != 0) << i;
    }
  }
}

TEST_F(Objects, BrickIsDrawnWithItsCurrentPicture) {
  int sheet = g.auxPage;
  // The fixture erased the pages after cutting the frames, so the sheet is loaded again to compare
  // with.
  fg_setpage(sheet);
  fg_erase();
  fg_move(0, fg_getmaxy());
  ASSERT_EQ(fg_dispfile(kSheet, 320, 0), 0);
  fg_setpage(g.hiddenPage);
  fg_erase();
  brick[31].NextFrame();
  brick[31].NextFrame();
  player[0].draw_bricks();
  // The sheet positions come four to a row of bricks. Brick 31 is in row 3 and two steps on, so
  // its picture is entry 4 * 3 + 2 = 14.
  const Point16& stage2 = ShpList[4 * 3 + 2];
  EXPECT_TRUE(same_area(g.hiddenPage, brick[31].x, brick[31].y, sheet, stage2.x, stage2.y, 24, 8));
  // Brick 30 is in the same row but was not stepped, so it must still show the row's first
  // picture, entry 12.
  const Point16& intact = ShpList[4 * 3];
  EXPECT_TRUE(same_area(g.hiddenPage, brick[30].x, brick[30].y, sheet, intact.x, intact.y, 24, 8));
}

}  // namespace
