// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/playfield.h"

#include <gtest/gtest.h>

#include "display/dirty.h"
#include "display/graphic.h"
#include "display/panels.h"
#include "game/collisions.h"
#include "game/objects.h"
#include "game/startup.h"
#include "kit/video.h"
#include "fixture.h"

namespace {

constexpr int kGrey = 7;
constexpr int kRed = 4;
constexpr int kWhite = 15;
constexpr int kBlack = 0;

// A text expected on the screen. Column and row count character cells of 8 by 8 pixels, so cell 3,
// 5 has its top left pixel at 24, 40.
struct Cell {
  int col;
  int row;
  int fg;
  const char* text;
};

class Playfield : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // With no delay, the dissolve that brings a redraw to the screen takes up no time in the test.
    Timie[0] = 0;
    Timie[2] = 12800;
    // The values show the padding on the status panel: 2500 must appear as 02500, 700 as 00700 and
    // level 3 as 03, while 31415 already fills its five digits.
    high = 31415;
    player[0].score = 2500;
    player[1].score = 700;
    player[0].level = 3;
    player[0].lives = 2;
  }

  // The sprite sheet, as start-up draws it, on the aux page.
  static void sheet_on_aux() {
    // Replaces whatever the aux page held and leaves the hidden page current, as the drawing calls
    // that follow expect. The cursor goes to the bottom left corner because fg_dispfile places the
    // lower left corner of the image there.
    fg_setpage(g.auxPage);
    fg_erase();
    fg_move(0, fg_getmaxy());
    ASSERT_EQ(fg_dispfile(kSheet, 320, 0), 0);
    fg_setpage(g.hiddenPage);
  }

  static bool pages_equal(int a, int b) { return same_area(a, 0, 0, b, 0, 0, 320, 200); }
};

TEST_F(Playfield, TextSitsOnAFilledBoxAtItsCell) {
  Dirty.Empty();
  // Three characters from column 3 cover x 24 to 47 (3 * 8 to 6 * 8 - 1) and y 40 to 47. Pixels 23
  // and 48 lie just outside and must stay black, and the dirty rectangle must have exactly these
  // bounds.
  textxy(3, 5, kWhite, kRed, "Ab1", 1);
  EXPECT_TRUE(shows_text(g.hiddenPage, 3, 5, kWhite, kRed, "Ab1"));
  EXPECT_EQ(kit::pixel(g.hiddenPage, 23, 40), kBlack);
  EXPECT_EQ(kit::pixel(g.hiddenPage, 48, 40), kBlack);
  ASSERT_EQ(Dirty.count, 1);
  EXPECT_EQ(Dirty.head.next->x1, 24);
  EXPECT_EQ(Dirty.head.next->x2, 47);
  EXPECT_EQ(Dirty.head.next->y1, 40);
  EXPECT_EQ(Dirty.head.next->y2, 47);

  // With 0 as its last argument the call adds no dirty rectangle, so the count stays at 1.
  textxy(3, 7, kWhite, kRed, "x", 0);
  EXPECT_EQ(Dirty.count, 1);
}

TEST_F(Playfield, TitleAlternatesRedAndWhite) {
  // The cycle value picks the colour: 0 draws in red and 1 in white, and each call flips it.
  // Letter k of the title stands at column k, row k + 1, so the T, the fourth, is at 4, 5.
  ColorCycle = 0;
  CCCtr = 50;
  draw_title();
  EXPECT_TRUE(shows_text(g.hiddenPage, 1, 2, kRed, kGrey, "V"));
  EXPECT_TRUE(shows_text(g.hiddenPage, 8, 9, kRed, kGrey, "X"));
  EXPECT_EQ(ColorCycle, 1);
  EXPECT_EQ(CCCtr, 0);
  draw_title();
  EXPECT_TRUE(shows_text(g.hiddenPage, 4, 5, kWhite, kGrey, "T"));
  EXPECT_EQ(ColorCycle, 0);
}

struct ScreenCase {
  int players;
  int demo;
  int fade;
};

TEST_F(Playfield, FullRedrawShowsPanelsStatusTitleAndWall) {
  const ScreenCase cases[] = {{1, 0, 0}, {2, 0, 1}, {1, 1, 0}};
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "players " << c.players << " demo " << c.demo << " fade " << c.fade);
    num_players = static_cast<int16_t>(c.players);
    Demo = static_cast<int16_t>(c.demo);
    Fade = static_cast<int16_t>(c.fade);
    // Fills the visible page with a colour first, so that any spot the redraw fails to cover
    // differs from the hidden page.
    fg_setpage(g.visualPage);
    fg_setcolor(9);
    fg_rect(0, 319, 0, 199);
    fg_setpage(g.hiddenPage);

    draw_orig();
    const int screen = g.visualPage;
    EXPECT_EQ(fg_getpage(), g.hiddenPage);
    // The redraw uses up the fade request, also in the second case, which starts with 1.
    EXPECT_EQ(Fade, 0);
    // The second and third cases start with the 1 left by the case before and must still end at 1
    // with red letters, so a redraw starts the colour cycle over.
    EXPECT_EQ(ColorCycle, 1);
    EXPECT_TRUE(pages_equal(screen, g.hiddenPage));
    EXPECT_TRUE(pages_equal(g.backgroundPage, g.hiddenPage));

    // The panels, compared where no text covers them.
    fg_setpage(g.auxPage);
    // The expected panels are built here, after the redraw and before sheet_on_aux() erases the
    // same page for the brick pictures.
    fg_erase();
    DrawMatte(0, 78, 0, 92, 3, 1, 1);
    DrawMatte(0, 78, 93, 199, 3, 1, 1);
    fg_setpage(g.hiddenPage);
    // The title takes rows 2 to 9 (y 16 to 79) and the status texts rows 13 to 22 (y 104 to 183),
    // all within x 8 to 71. That leaves these three bands and the two side strips bare.
    EXPECT_TRUE(same_area(screen, 0, 0, g.auxPage, 0, 0, 79, 16));
    EXPECT_TRUE(same_area(screen, 0, 80, g.auxPage, 0, 80, 79, 24));
    EXPECT_TRUE(same_area(screen, 0, 184, g.auxPage, 0, 184, 79, 16));
    EXPECT_TRUE(same_area(screen, 0, 0, g.auxPage, 0, 0, 8, 200));
    EXPECT_TRUE(same_area(screen, 72, 0, g.auxPage, 72, 0, 7, 200));
    if (c.players == 1) {
      EXPECT_TRUE(same_area(screen, 32, 128, g.auxPage, 32, 128, 40, 8)) << "P2 has no value";
    }

    // The playfield's outline and its black inside.
    for (int y = 0; y < 200; ++y) ASSERT_EQ(kit::pixel(screen, 319, y), kGrey) << y;
    for (int x = 79; x < 320; ++x) {
      ASSERT_EQ(kit::pixel(screen, x, 0), kGrey) << x;
      ASSERT_EQ(kit::pixel(screen, x, 199), kGrey) << x;
    }
    // The second pixel is on the playfield's left edge: the outline has no vertical line there,
    // only the top, right and bottom ones.
    EXPECT_EQ(kit::pixel(screen, 200, 100), kBlack);
    EXPECT_EQ(kit::pixel(screen, 79, 100), kBlack);

    const char* title = "VORTELIX";
    for (int k = 1; k <= 8; ++k) {
      const char letter[2] = {title[k - 1], '\0'};
      EXPECT_TRUE(shows_text(screen, k, k + 1, kRed, kGrey, letter)) << letter;
    }

    const Cell cells[] = {
        {1, 13, kBlack, "Hi:"},   {4, 13, kBlack, "31415"},  {1, 15, kBlack, "P1:"}, {4, 15, kBlack, "02500"},
        {1, 16, kBlack, "P2:"},   {1, 18, kBlack, "Lives:"}, {7, 18, kBlack, "2"},   {1, 20, kBlack, "Level:"},
        {7, 20, kBlack, "03"},
    };
    for (const Cell& cell : cells) EXPECT_TRUE(shows_text(screen, cell.col, cell.row, cell.fg, kGrey, cell.text)) << cell.text;
    if (c.players == 2) {
      EXPECT_TRUE(shows_text(screen, 4, 16, kBlack, kGrey, "00700"));
    }
    if (c.demo) {
      EXPECT_TRUE(shows_text(screen, 1, 22, kWhite, kGrey, "<<Demo>>"));
    } else {
      EXPECT_TRUE(same_area(screen, 8, 176, g.auxPage, 8, 176, 64, 8)) << "no demonstration marker";
    }

    sheet_on_aux();
    for (int r = 0; r < kRows; ++r) {
      // Each brick row owns four entries of the list: the whole brick first, then its three
      // dissolve pictures. Row 0 is the lowest at y 53, and each further row sits 8 pixels higher.
      const Point16& s = ShpList[4 * r];
      for (int col = 0; col < kColumns; ++col) {
        EXPECT_TRUE(same_area(screen, 79 + 24 * col, 53 - 8 * r, g.auxPage, s.x, s.y, 24, 8)) << r << " " << col;
      }
    }
  }
}

TEST_F(Playfield, RedrawLeavesGoneBricksBlack) {
  // Brick 7 is in the lowest row, so its place spans x 247 to 270 and y 53 to 60.
  player[0].hits[7] = 0;
  draw_orig();
  for (int y = 53; y <= 60; ++y) {
    for (int x = 79 + 24 * 7; x < 79 + 24 * 8; ++x) ASSERT_EQ(kit::pixel(g.visualPage, x, y), kBlack);
  }
}

// What a frame of play does around the drawing: show it, then erase the
// moving objects for the next frame.
void play_frame() {
  draw_hidden();
  CopyRecsToScreen();
  EraseObjects();
}

TEST_F(Playfield, PaddleAndBallsAreDrawnOnTheHiddenPageAndErasedAfter) {
  draw_orig();
  Ball& b = put_ball(2, 200, 120, 1, 1);
  draw_hidden();
  // One entry for the paddle and one for the only active ball.
  EXPECT_EQ(Erase.count, 2);
  EXPECT_NE(kit::pixel(g.hiddenPage, paddle.x + 10, paddle.y + 1), kBlack);
  EXPECT_NE(kit::pixel(g.hiddenPage, b.x + 3, b.y + 3), kBlack);
  // Drawing touches the hidden page only; the ball reaches the visible page with
  // CopyRecsToScreen().
  EXPECT_EQ(kit::pixel(g.visualPage, b.x + 3, b.y + 3), kBlack);
  CopyRecsToScreen();
  EXPECT_NE(kit::pixel(g.visualPage, b.x + 3, b.y + 3), kBlack);
  EraseObjects();
  EXPECT_EQ(kit::pixel(g.hiddenPage, b.x + 3, b.y + 3), kBlack);
}

// Brick 13 breaks before frame 1 and brick 44 three frames later; each
// shows its three dissolve pictures for six frames and is gone the frame after.
TEST_F(Playfield, DissolvingBricksShowTheirPicturesSixFramesEach) {
  draw_orig();
  sheet_on_aux();
  const int bricks[] = {13, 44};
  const int start[] = {1, 4};
  put_ball(0, 160, 46, 1, -1);
  // The collision pass breaks brick 13 and queues its dissolve. The ball is then switched off so
  // that it is neither drawn over the bricks nor breaks another.
  do_collisions();
  ball[0].active = 0;

  for (int frame = 1; frame <= 24; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 4) {
      put_ball(0, 180, 22, 1, -1);
      do_collisions();
      ball[0].active = 0;
    }
    play_frame();
    for (int k = 0; k < 2; ++k) {
      if (frame < start[k]) continue;
      const Brick& b = brick[bricks[k]];
      // Brick 44 starts at frame 4: frames 4 to 9 give stage 1, 10 to 15 stage 2, 16 to 21 stage
      // 3, and frame 22 gives stage 4, when its place must be black.
      int stage = (frame - start[k]) / 6 + 1;
      if (stage <= 3) {
        const Point16& s = ShpList[4 * (bricks[k] / kColumns) + stage];
        EXPECT_TRUE(same_area(g.visualPage, b.x, b.y, g.auxPage, s.x, s.y, 24, 8)) << bricks[k] << " stage " << stage;
      } else {
        bool black = true;
        for (int y = b.y; y <= b.y2; ++y) {
          for (int x = b.x; x <= b.x2; ++x) black &= kit::pixel(g.visualPage, x, y) == kBlack;
        }
        EXPECT_TRUE(black) << bricks[k];
      }
      // The background page must follow each picture, and the black at the end, along with the
      // visible page.
      EXPECT_TRUE(same_area(g.backgroundPage, b.x, b.y, g.visualPage, b.x, b.y, 24, 8));
    }
    // Brick 13 leaves the queue at frame 19 and brick 44 at frame 22, so the count runs 1 up to
    // frame 3, 2 up to frame 18, 1 up to frame 21, then 0.
    int queued = (frame < 4 ? 1 : 2) - (frame >= 19 ? 1 : 0) - (frame >= 22 ? 1 : 0);
    EXPECT_EQ(DBricks.count, queued);
  }
  // The head has moved on by one for each of the two finished bricks.
  EXPECT_EQ(DBricks.head, 2);
  EXPECT_EQ(fg_getpage(), g.hiddenPage);
}

}  // namespace
