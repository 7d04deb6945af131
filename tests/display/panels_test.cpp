// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/panels.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "display/dirty.h"
#include "display/graphic.h"
#include "kit/host.h"
#include "kit/video.h"

namespace {

// Tests the drawing of raised and sunken panel edges, and the stack of screen areas saved to the
// aux page. SaveArea copies a rectangle of the hidden page to a free place on the aux page and
// pushes a record; RestoreArea copies the newest one back and pops it. That stack is global, so
// the fixture empties it around each test. Drawing tests probe single pixels against the face, lit
// and shaded colours. Saving tests check both the place chosen on the aux page and the pixels that
// come back.
constexpr int kFace = 7;
constexpr int kLit = 15;
constexpr int kShade = 8;

int Px(int x, int y) { return kit::pixel(g.hiddenPage, x, y); }

class Panels : public ::testing::Test {
 protected:
  void SetUp() override { Start(kit::Adapter::vga, 19); }
  // A test may end with areas still saved. They are popped here so the next one starts with an
  // empty stack.
  void TearDown() override {
    while (areaCount > 0) RestoreArea();
  }
  // Also called by tests that need another mode. The alignment is taken after Init, because it
  // follows from the mode. Areas still on the stack are popped at the end, since their records
  // belong to the earlier mode.
  static void Start(kit::Adapter adapter, int mode) {
    kit::reset();
    kit::set_adapter(adapter);
    g.Init(mode, 0, nullptr);
    InitDirtyPages();
    while (areaCount > 0) RestoreArea();
  }
};

TEST_F(Panels, MatteStyleThreeRaisedOutsideSunkenInside) {
  // The arguments are the x range, the y range, the style and the two widths. With both widths at
  // 1, the inner ring lies 2 pixels in from the outer one: 2-76 by 2-90.
  DrawMatte(0, 78, 0, 92, 3, 1, 1);

  // Outer raised ring: top row and left column lit, right column and bottom row shaded.
  for (int x = 0; x <= 78; ++x) EXPECT_EQ(Px(x, 0), kLit) << "top " << x;
  // Stops one row short of the bottom, because the lower left corner belongs to the shaded bottom
  // row. The right column starts at row 1 for the same reason: the upper right corner is lit.
  for (int y = 0; y <= 91; ++y) EXPECT_EQ(Px(0, y), kLit) << "left " << y;
  for (int y = 1; y <= 92; ++y) EXPECT_EQ(Px(78, y), kShade) << "right " << y;
  for (int x = 0; x <= 78; ++x) EXPECT_EQ(Px(x, 92), kShade) << "bottom " << x;

  // Inner sunken ring at 2..76 x 2..90.
  for (int x = 2; x <= 76; ++x) EXPECT_EQ(Px(x, 2), kShade) << "inner top " << x;
  for (int y = 2; y <= 89; ++y) EXPECT_EQ(Px(2, y), kShade) << "inner left " << y;
  for (int y = 3; y <= 90; ++y) EXPECT_EQ(Px(76, y), kLit) << "inner right " << y;
  for (int x = 2; x <= 76; ++x) EXPECT_EQ(Px(x, 90), kLit) << "inner bottom " << x;

  // The gap between the rings and the face inside are light grey; nothing outside is drawn.
  for (int x = 1; x <= 77; ++x) {
    EXPECT_EQ(Px(x, 1), kFace) << "gap top " << x;
    EXPECT_EQ(Px(x, 91), kFace) << "gap bottom " << x;
  }
  for (int y = 1; y <= 91; ++y) {
    EXPECT_EQ(Px(1, y), kFace) << "gap left " << y;
    EXPECT_EQ(Px(77, y), kFace) << "gap right " << y;
  }
  EXPECT_EQ(Px(3, 3), kFace);
  EXPECT_EQ(Px(75, 89), kFace);
  EXPECT_EQ(Px(40, 46), kFace);
  EXPECT_EQ(Px(79, 0), 0);
  EXPECT_EQ(Px(0, 93), 0);
}

// Where a row and a column of different shades meet, the row decides: on a raised ring both top
// corners are lit and both bottom ones shaded, and on the sunken ring the reverse.
TEST_F(Panels, MatteCorners) {
  DrawMatte(0, 78, 0, 92, 3, 1, 1);
  EXPECT_EQ(Px(0, 0), kLit);
  EXPECT_EQ(Px(78, 0), kLit);
  EXPECT_EQ(Px(0, 92), kShade);
  EXPECT_EQ(Px(78, 92), kShade);
  EXPECT_EQ(Px(2, 2), kShade);
  EXPECT_EQ(Px(76, 2), kShade);
  EXPECT_EQ(Px(2, 90), kLit);
  EXPECT_EQ(Px(76, 90), kLit);
}

TEST_F(Panels, MatteStyles) {
  struct Case {
    int style;
    int outerTop, outerBottom, innerTop, innerBottom;
  };
  // Styles 2 and 4 start with a sunken outer ring, the others with a raised one. Only 3 and 4 have
  // an inner ring, shaded opposite to the outer; elsewhere its place shows the plain face.
  for (Case c : {Case{2, kShade, kLit, kFace, kFace}, Case{3, kLit, kShade, kShade, kLit},
                 Case{4, kShade, kLit, kLit, kShade}, Case{1, kLit, kShade, kFace, kFace},
                 Case{0, kLit, kShade, kFace, kFace}}) {
    fg_erase();
    DrawMatte(10, 60, 20, 50, c.style, 1, 1);
    EXPECT_EQ(Px(30, 20), c.outerTop) << "style " << c.style;
    EXPECT_EQ(Px(30, 50), c.outerBottom) << "style " << c.style;
    // Row 22 is the outer top 20 plus one row of ring and one row of gap; 48 mirrors it from the
    // bottom.
    EXPECT_EQ(Px(30, 22), c.innerTop) << "style " << c.style;
    EXPECT_EQ(Px(30, 48), c.innerBottom) << "style " << c.style;
  }
}

TEST_F(Panels, WideSculptedEdgeDrawsEveryRing) {
  fg_erase();
  DrawSculpted(10, 40, 10, 30, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Px(25, 10 + i), kLit) << "ring " << i;
    EXPECT_EQ(Px(10 + i, 20), kLit) << "ring " << i;
    // The corners form a diagonal over the three rings: lit at the upper right, shaded at the
    // lower left.
    EXPECT_EQ(Px(40 - i, 10 + i), kLit) << "ring " << i;
    EXPECT_EQ(Px(40 - i, 20), kShade) << "ring " << i;
    EXPECT_EQ(Px(25, 30 - i), kShade) << "ring " << i;
    EXPECT_EQ(Px(10 + i, 30 - i), kShade) << "ring " << i;
  }
  // This call draws edges alone and leaves the inside unfilled, unlike DrawMatte.
  EXPECT_EQ(Px(25, 20), 0);
}

// A picture in which every pixel tells where it came from.
void DrawLandmarks() {
  for (int x = 0; x < 320; ++x) {
    // The colour is never 0, so a wiped pixel always differs from an original one. The pattern
    // repeats after 15 columns, so a shift by a group of 8 is noticed.
    fg_setcolor(1 + x % 15);
    fg_rect(x, x, 0, 199);
  }
}

TEST_F(Panels, FirstSaveLandsBelowTheMenuStrip) {
  DrawLandmarks();
  SaveArea(40, 59, 100, 109);
  ASSERT_EQ(areaCount, 1);
  EXPECT_EQ(areaTop, 0);
  const SavedArea& a = areas[0];
  // Columns 40-59 are 20 wide and take 0-19; ten rows starting at row 8 end at row 17.
  EXPECT_EQ(a.auxX1, 0);
  EXPECT_EQ(a.auxX2, 19);
  EXPECT_EQ(a.auxY1, 8);
  EXPECT_EQ(a.auxY2, 17);
  EXPECT_EQ(a.width, 20);
  EXPECT_EQ(a.height, 10);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(kit::pixel(g.auxPage, x, 8), Px(40 + x, 100)) << x;
  EXPECT_EQ(kit::pixel(g.auxPage, 0, 7), 0);
  EXPECT_EQ(kit::pixel(g.auxPage, 20, 8), 0);

  // Once restored, the place is free again, so the next save lands on the same spot.
  RestoreArea();
  SaveArea(200, 209, 0, 4);
  EXPECT_EQ(areas[0].auxX1, 0);
  EXPECT_EQ(areas[0].auxY1, 8);
}

TEST_F(Panels, SixteenColourSaveIsAlignedToByteGroups) {
  Start(kit::Adapter::ega, 13);
  ASSERT_EQ(byteb, 8);
  DrawLandmarks();
  // Columns 13-100 widen to 8-103, which is 96 pixels or 12 whole groups. The rows are not
  // widened.
  SaveArea(13, 100, 20, 40);
  const SavedArea& a = areas[0];
  EXPECT_EQ(a.x1, 8);
  EXPECT_EQ(a.x2, 103);
  EXPECT_EQ(a.width, 96);
  EXPECT_EQ(a.auxX2, 95);
  for (int x = 0; x < 96; ++x) EXPECT_EQ(kit::pixel(g.auxPage, x, 8), Px(8 + x, 20)) << x;

  // Blacks out the page, so any landmark colour seen afterwards was brought back by the restore.
  fg_setcolor(0);
  fg_rect(0, 319, 0, 199);
  RestoreArea();
  EXPECT_EQ(areaCount, 0);
  // With no area saved the top index is -1, one below the first slot.
  EXPECT_EQ(areaTop, -1);
  for (int x = 8; x <= 103; ++x) {
    EXPECT_EQ(Px(x, 20), 1 + x % 15) << x;
    EXPECT_EQ(Px(x, 40), 1 + x % 15) << x;
  }
  EXPECT_EQ(Px(7, 30), 0);
  EXPECT_EQ(Px(104, 30), 0);
  EXPECT_EQ(Px(50, 19), 0);
  EXPECT_EQ(Px(50, 41), 0);
}

TEST_F(Panels, SecondSaveGoesRightOfTheFirst) {
  SaveArea(0, 99, 0, 49);
  SaveArea(10, 59, 60, 69);
  ASSERT_EQ(areaCount, 2);
  EXPECT_EQ(areaTop, 1);
  // The first area takes columns 0-99, so the second begins at 100 on the same top row.
  EXPECT_EQ(areas[1].auxX1, 100);
  EXPECT_EQ(areas[1].auxX2, 149);
  EXPECT_EQ(areas[1].auxY1, 8);
  EXPECT_EQ(areas[1].auxY2, 17);
}

struct EdgeCase {
  int width;
  int auxX1, auxX2, auxY1, auxY2;
};

// Right of an area 300 wide there are 20 columns left on the aux page.
TEST_F(Panels, SecondSaveGoesRightWhereItFitsToTheLastColumnElseBelow) {
  // From column 300, a width of 20 ends exactly at 319 and fits. A width of 21 would need column
  // 320, so it goes below the first area instead, at row 8 + 50 = 58.
  const EdgeCase cases[] = {{20, 300, 319, 8, 17}, {21, 0, 20, 58, 67}, {50, 0, 49, 58, 67}};
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width);
    SaveArea(0, 299, 0, 49);
    SaveArea(10, 10 + c.width - 1, 60, 69);
    ASSERT_EQ(areaCount, 2);
    EXPECT_EQ(areas[1].auxX1, c.auxX1);
    EXPECT_EQ(areas[1].auxX2, c.auxX2);
    EXPECT_EQ(areas[1].auxY1, c.auxY1);
    EXPECT_EQ(areas[1].auxY2, c.auxY2);
    RestoreArea();
    RestoreArea();
  }
}

TEST_F(Panels, NestedSavesRestoreInnermostFirst) {
  DrawLandmarks();
  SaveArea(0, 99, 0, 49);
  // Blackens the first area after it was saved, so each restore can be told apart from the other.
  fg_setcolor(0);
  fg_rect(0, 99, 0, 49);
  SaveArea(10, 59, 60, 69);
  fg_rect(10, 59, 60, 69);

  RestoreArea();
  EXPECT_EQ(Px(10, 60), 1 + 10 % 15);
  // The outer area must still be black, because only the newest save has been undone.
  EXPECT_EQ(Px(5, 5), 0);
  RestoreArea();
  EXPECT_EQ(Px(5, 5), 1 + 5 % 15);
  EXPECT_EQ(areaCount, 0);

  fg_rect(0, 319, 0, 199);
  // With nothing saved, a further restore must leave the screen alone; the page stays black.
  RestoreArea();
  EXPECT_EQ(Px(5, 5), 0);
}

// A box opened over a window in the 16-colour mode: both saves widen to
// whole groups of 8 pixels, the inner one over pixels the outer window drew,
// and each restore gives back exactly what lay there before.
TEST_F(Panels, TwoNestedSavesInTheSixteenColourModeRestoreWhatLayThere) {
  Start(kit::Adapter::ega, 13);
  ASSERT_EQ(byteb, 8);
  DrawLandmarks();
  SaveArea(13, 100, 20, 40);
  fg_setcolor(kFace);
  fg_rect(13, 100, 20, 40);
  SaveArea(50, 61, 25, 30);
  ASSERT_EQ(areaCount, 2);
  const SavedArea& inner = areas[1];
  // Columns 50-61 widen to 48-63. These lie wholly inside the window drawn at 13-100, so the inner
  // save holds nothing but the face colour.
  EXPECT_EQ(inner.x1, 48);
  EXPECT_EQ(inner.x2, 63);
  // The outer save is 96 wide after widening, so the inner one starts at column 96. Its six rows
  // run from 8 to 13.
  EXPECT_EQ(inner.auxX1, 96);
  EXPECT_EQ(inner.auxX2, 111);
  EXPECT_EQ(inner.auxY1, 8);
  EXPECT_EQ(inner.auxY2, 13);
  // The outer save is untouched by the inner one beside it.
  for (int x = 0; x < 96; ++x) ASSERT_EQ(kit::pixel(g.auxPage, x, 8), 1 + (8 + x) % 15) << x;
  fg_setcolor(kShade);
  fg_rect(50, 61, 25, 30);

  RestoreArea();
  for (int x = 48; x <= 63; ++x) {
    EXPECT_EQ(Px(x, 25), kFace) << x;
    EXPECT_EQ(Px(x, 30), kFace) << x;
  }
  RestoreArea();
  EXPECT_EQ(areaCount, 0);
  for (int x = 0; x < 320; ++x) {
    // Rows 19 and 41 lie just outside the saved rows 20-40, so this also shows that the last
    // restore did not spill over.
    for (int y : {19, 20, 25, 30, 40, 41}) ASSERT_EQ(Px(x, y), 1 + x % 15) << x << "," << y;
  }
}

TEST_F(Panels, LaterAreaInTheWaySendsTheSearchOn) {
  SaveArea(0, 99, 0, 49);
  SaveArea(0, 99, 0, 9);
  SaveArea(0, 49, 0, 9);
  // Right of the first is taken by the second, so the third goes right of the second.
  EXPECT_EQ(areas[2].auxX1, 200);
  EXPECT_EQ(areas[2].auxY1, 8);
}

// Sends stdout to stderr, the stream a death test matches, after flushing what was buffered
// before.
void ToStderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

struct Area {
  int minx, maxx, miny, maxy;
};

struct NoRoomCase {
  const char* what;
  std::vector<Area> saved;
  Area next;
};

TEST_F(Panels, AnAreaWithoutRoomIsFatal) {
  // As many areas as the stack can hold. They are small enough to fit on the page, so the next
  // save fails for want of a slot, not of space.
  const std::vector<Area> five(kMaxSavedAreas, Area{0, 9, 0, 9});
  // In the second case an area of 300 by 150 leaves 20 columns to its right and rows 158-199 below
  // it, so 100 by 100 fits in neither place.
  const NoRoomCase cases[] = {
      {"a sixth nested area", five, {0, 9, 0, 9}},
      {"no room on the aux page", {{0, 299, 0, 149}}, {0, 99, 0, 99}},
  };
  for (const NoRoomCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Area& a : c.saved) SaveArea(a.minx, a.maxx, a.miny, a.maxy);
    // Confirms that the preparing saves succeeded, so the exit below is due to the next one.
    ASSERT_EQ(areaCount, static_cast<int>(c.saved.size()));
    // The child exits with its own copy of the stack. The saves made here are still in place in
    // the parent and are popped before the next case.
    EXPECT_EXIT(
        {
          ToStderr();
          SaveArea(c.next.minx, c.next.maxx, c.next.miny, c.next.maxy);
        },
        ::testing::ExitedWithCode(10), "Cannot find area on Aux screen---design error\\.");
    while (areaCount > 0) RestoreArea();
  }
}

}  // namespace
