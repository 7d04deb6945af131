// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/dirty.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "display/graphic.h"
#include "kit/host.h"
#include "kit/video.h"

namespace {

// Exercises the two global rectangle lists, Dirty and Erase, and the page copies that consume
// them. The fixture sets a video mode, takes its pixel alignment and empties both lists, because
// they outlive a single test. Tests then add rectangles and read them back in two ways: along the
// linked chain, which is sorted, or from the record array, which keeps the order of adding. The
// pixel tests paint the hidden or background page in one colour, run a copy or an erase and probe
// pixels just inside and just outside the rectangle. Rectangles are written top, left, bottom,
// right with inclusive edges, whereas pixel probes take x before y.
struct Rect {
  int y1, x1, y2, x2;
  bool operator==(const Rect& o) const { return y1 == o.y1 && x1 == o.x1 && y2 == o.y2 && x2 == o.x2; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.y1 << "," << r.x1 << "," << r.y2 << "," << r.x2 << ")";
}

// The rectangles in chain order, checking that the chain closes at the head.
std::vector<Rect> Chain(const DirtyRect& list) {
  std::vector<Rect> out;
  const RectNode* n = list.head.next;
  // The walk is bounded by count, not by meeting the head, so a badly linked chain cannot loop for
  // ever. After count steps the node must be the head itself.
  for (int i = 0; i < list.count; ++i, n = n->next) out.push_back({n->y1, n->x1, n->y2, n->x2});
  EXPECT_EQ(n, &list.head);
  return out;
}

// Reads the record array directly and ignores the links, so the result shows the order in which
// parts were stored rather than the sorted order that Chain gives.
std::vector<Rect> Stored(const DirtyRect& list) {
  std::vector<Rect> out;
  for (int i = 0; i < list.count; ++i) {
    const RectNode& n = list.recs[i];
    out.push_back({n.y1, n.x1, n.y2, n.x2});
  }
  return out;
}

// Takes x bounds before y bounds, unlike the rectangle lists. The hidden page is made active again
// afterwards, so painting another page does not redirect later drawing.
void Fill(int page, int colour, int minx, int maxx, int miny, int maxy) {
  fg_setpage(page);
  fg_setcolor(colour);
  fg_rect(minx, maxx, miny, maxy);
  fg_setpage(g.hiddenPage);
}

class DirtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    g.Init(19, 0, nullptr);
    // Has to follow Init, since the alignment depends on the mode that was just set.
    InitDirtyPages();
    Dirty.Empty();
    Erase.Empty();
  }
};

TEST_F(DirtyTest, EmptyListIsItsOwnSentinel) {
  // The list must hold something first, otherwise Empty could do nothing and the checks might
  // still pass.
  Dirty.AddDirtyRect(1, 2, 3, 4, 0);
  Dirty.Empty();
  EXPECT_EQ(Dirty.count, 0);
  EXPECT_EQ(Dirty.head.next, &Dirty.head);
  // 32767 is the largest signed 16-bit value, so in a chain sorted by top and then left the head
  // compares after any rectangle on a 200-row screen.
  EXPECT_EQ(Dirty.head.y1, 32767);
  EXPECT_EQ(Dirty.head.x1, 32767);
  EXPECT_EQ(Dirty.head.y2, 32767);
  EXPECT_EQ(Dirty.head.x2, 32767);
}

TEST_F(DirtyTest, InitDirtyPagesTakesTheModesAlignment) {
  struct Case {
    kit::Adapter adapter;
    int mode;
    int byteb;
  };
  // The expected alignment is 1 in mode 19, 8 in mode 13 and 4 in mode 4.
  for (Case c : {Case{kit::Adapter::vga, 19, 1}, Case{kit::Adapter::ega, 13, 8}, Case{kit::Adapter::cga, 4, 4}}) {
    kit::reset();
    kit::set_adapter(c.adapter);
    g.Init(c.mode, 0, nullptr);
    InitDirtyPages();
    EXPECT_EQ(byteb, c.byteb) << "mode " << c.mode;
  }
}

// The stored (10,20)-(30,40) already covers the same rectangle, and one
// inside it: neither adds anything.
TEST_F(DirtyTest, RectangleTheStoredOneCoversAddsNothing) {
  const struct {
    const char* what;
    Rect added;
  } cases[] = {{"the same", {10, 20, 30, 40}}, {"inside", {12, 25, 28, 35}}};
  for (const auto& c : cases) {
    Dirty.Empty();
    Dirty.AddDirtyRect(10, 20, 30, 40, 0);
    Dirty.AddDirtyRect(c.added.y1, c.added.x1, c.added.y2, c.added.x2, 0);
    EXPECT_EQ(Chain(Dirty), (std::vector<Rect>{{10, 20, 30, 40}})) << c.what;
  }
}

// Edges are inclusive, so around a stored 10-20 the left part ends at 9 and the right part starts
// at 21. The array shows the order of splitting: left, right, top, bottom. The chain shows the
// same five records sorted, which puts the top strip first.
TEST_F(DirtyTest, ContainingRectangleIsSplitAroundTheStoredOne) {
  Dirty.AddDirtyRect(10, 10, 20, 20, 0);
  Dirty.AddDirtyRect(5, 5, 30, 30, 0);
  // Left and right as tall as the stored one, top and bottom as wide as the new one.
  EXPECT_EQ(Stored(Dirty), (std::vector<Rect>{
                               {10, 10, 20, 20}, {10, 5, 20, 9}, {10, 21, 20, 30}, {5, 5, 9, 30}, {21, 5, 30, 30}}));
  EXPECT_EQ(Chain(Dirty), (std::vector<Rect>{
                              {5, 5, 9, 30}, {10, 5, 20, 9}, {10, 10, 20, 20}, {10, 21, 20, 30}, {21, 5, 30, 30}}));
}

// Taking columns 0-9 out of 0-29 leaves 10-29, which still overlaps the second stored rectangle at
// 20-29. Only 10-19 may be added, so a leftover part has to be tested against the rest of the list
// too.
TEST_F(DirtyTest, PartsOverlappingFurtherRectanglesAreSplitAgain) {
  Dirty.AddDirtyRect(0, 0, 9, 9, 0);
  Dirty.AddDirtyRect(0, 20, 9, 29, 0);
  Dirty.AddDirtyRect(0, 0, 9, 29, 0);
  EXPECT_EQ(Chain(Dirty), (std::vector<Rect>{{0, 0, 9, 9}, {0, 10, 9, 19}, {0, 20, 9, 29}}));
}

struct EdgeOverlapCase {
  const char* what;
  Rect added;
  std::vector<Rect> chain;
};

// Sharing one column or one row with the stored (10,10)-(19,19) is an
// overlap: only the part beyond it is added.
TEST_F(DirtyTest, ASingleSharedColumnOrRowIsStoredOnce) {
  // For the last column, 19-29 shares column 19 with the stored 10-19, so the part that is added
  // starts at 20.
  const EdgeOverlapCase cases[] = {
      {"last column", {10, 19, 19, 29}, {{10, 10, 19, 19}, {10, 20, 19, 29}}},
      {"first column", {10, 0, 19, 10}, {{10, 0, 19, 9}, {10, 10, 19, 19}}},
      {"last row", {19, 10, 29, 19}, {{10, 10, 19, 19}, {20, 10, 29, 19}}},
      {"first row", {0, 10, 10, 19}, {{0, 10, 9, 19}, {10, 10, 19, 19}}},
  };
  for (const EdgeOverlapCase& c : cases) {
    Dirty.Empty();
    Dirty.AddDirtyRect(10, 10, 19, 19, 0);
    Dirty.AddDirtyRect(c.added.y1, c.added.x1, c.added.y2, c.added.x2, 0);
    EXPECT_EQ(Chain(Dirty), c.chain) << c.what;
  }
}

TEST_F(DirtyTest, TouchingRectanglesAreBothStoredUnchangedInEveryAlignment) {
  // Columns 0-15 and 16-31 begin and end on group boundaries for 1, 4 and 8 alike, so widening
  // leaves them as they are and they never overlap. Setting byteb directly is harmless to other
  // tests because SetUp takes it from the mode again.
  for (int16_t b : {1, 4, 8}) {
    Dirty.Empty();
    byteb = b;
    Dirty.AddDirtyRect(0, 0, 7, 15, 0);
    Dirty.AddDirtyRect(0, 16, 7, 31, 0);
    EXPECT_EQ(Chain(Dirty), (std::vector<Rect>{{0, 0, 7, 15}, {0, 16, 7, 31}})) << "byteb " << b;
  }
}

TEST_F(DirtyTest, EdgesAreWidenedToWholePixelGroups) {
  struct Case {
    int16_t byteb;
    int x1, x2;
    int alignedX1, alignedX2;
  };
  // The left edge rounds down to the start of its group and the right edge rounds up to the last
  // column of its group. With groups of 8, 13-20 becomes 8-23; with groups of 4 it becomes 12-23.
  // An edge already on a boundary, as in 16-23, stays put.
  for (Case c : {Case{8, 13, 20, 8, 23}, Case{4, 13, 20, 12, 23}, Case{4, 5, 6, 4, 7}, Case{8, 16, 23, 16, 23},
                 Case{1, 13, 20, 13, 20}, Case{1, 5, 6, 5, 6}}) {
    Dirty.Empty();
    byteb = c.byteb;
    Dirty.AddDirtyRect(0, c.x1, 9, c.x2, 0);
    EXPECT_EQ(Chain(Dirty), (std::vector<Rect>{{0, c.alignedX1, 9, c.alignedX2}}))
        << "byteb " << c.byteb << " columns " << c.x1 << "-" << c.x2;
  }
}

// The two rectangles with top 10 are added right one first, so the tie has to be settled by the
// left edge. The record array must stay in order of adding, since sorting changes links only.
TEST_F(DirtyTest, ChainIsOrderedByTopThenLeft) {
  Dirty.AddDirtyRect(10, 50, 12, 52, 0);
  Dirty.AddDirtyRect(5, 80, 7, 82, 0);
  Dirty.AddDirtyRect(10, 20, 12, 22, 0);
  EXPECT_EQ(Chain(Dirty), (std::vector<Rect>{{5, 80, 7, 82}, {10, 20, 12, 22}, {10, 50, 12, 52}}));
  EXPECT_EQ(Stored(Dirty), (std::vector<Rect>{{10, 50, 12, 52}, {5, 80, 7, 82}, {10, 20, 12, 22}}));
}

TEST_F(DirtyTest, FullListDropsFurtherRectangles) {
  // One-pixel rectangles on separate rows neither overlap nor split, so each takes exactly one
  // record and 100 of them fill the list.
  for (int i = 0; i < 100; ++i) Dirty.AddDirtyRect(i, 0, i, 0, 0);
  Dirty.AddDirtyRect(150, 100, 160, 110, 0);
  EXPECT_EQ(Dirty.count, 100);
  // The rectangle that did not fit starts at row 150, so a top of 100 or more would mean it got
  // in.
  for (const Rect& r : Chain(Dirty)) EXPECT_LT(r.y1, 100);
}

TEST_F(DirtyTest, CopyRecsToScreenCopiesOnlyListedRectangles) {
  Fill(g.hiddenPage, 9, 0, 319, 0, 199);
  AddDirty(10, 20, 30, 40);
  CopyRecsToScreen();
  // Probes take x, y: (20,10) and (40,30) are the inclusive corners of the listed rectangle, and
  // the next three points lie one pixel outside it.
  EXPECT_EQ(kit::pixel(g.visualPage, 20, 10), 9);
  EXPECT_EQ(kit::pixel(g.visualPage, 40, 30), 9);
  EXPECT_EQ(kit::pixel(g.visualPage, 19, 10), 0);
  EXPECT_EQ(kit::pixel(g.visualPage, 41, 30), 0);
  EXPECT_EQ(kit::pixel(g.visualPage, 20, 31), 0);
  // Copying also empties the list, so the next frame starts with nothing pending.
  EXPECT_EQ(Dirty.count, 0);
  EXPECT_EQ(Dirty.head.next, &Dirty.head);
}

// A full list may have dropped rectangles, so it can no longer be relied on to name everything
// that changed. The probed pixels lie in none of the 100 listed rectangles and can only arrive
// through a copy of the whole page.
TEST_F(DirtyTest, FullDirtyListCopiesTheWholePage) {
  for (int i = 0; i < 100; ++i) AddDirty(i, 0, i, 0);
  Fill(g.hiddenPage, 9, 0, 319, 0, 199);
  CopyRecsToScreen();
  EXPECT_EQ(kit::pixel(g.visualPage, 319, 199), 9);
  EXPECT_EQ(kit::pixel(g.visualPage, 200, 150), 9);
  EXPECT_EQ(Dirty.count, 0);
  EXPECT_EQ(Dirty.head.next, &Dirty.head);
}

TEST_F(DirtyTest, SaveUnderCopiesOnlyTheStoredParts) {
  // Added before the fill, while the hidden page is still black. A 9 at (10,10) or (20,20) on the
  // background page would therefore mean that the second add saved this area again.
  Erase.AddDirtyRect(10, 10, 20, 20, 0);
  Fill(g.hiddenPage, 9, 0, 319, 0, 199);
  // The last argument asks for the newly stored parts to be copied from the hidden page to the
  // background page.
  Erase.AddDirtyRect(5, 5, 30, 30, 1);
  EXPECT_EQ(kit::pixel(g.backgroundPage, 5, 5), 9);
  EXPECT_EQ(kit::pixel(g.backgroundPage, 30, 30), 9);
  EXPECT_EQ(kit::pixel(g.backgroundPage, 5, 15), 9);
  EXPECT_EQ(kit::pixel(g.backgroundPage, 25, 15), 9);
  EXPECT_EQ(kit::pixel(g.backgroundPage, 10, 10), 0);
  EXPECT_EQ(kit::pixel(g.backgroundPage, 20, 20), 0);
  EXPECT_EQ(kit::pixel(g.backgroundPage, 31, 30), 0);
}

TEST_F(DirtyTest, SaveUnderOfAnAlreadyStoredRectangleCopiesNothing) {
  Fill(g.hiddenPage, 9, 0, 319, 0, 199);
  Erase.AddDirtyRect(10, 10, 20, 20, 1);
  // The colour changes between the two saves, so a repeated copy would replace the 9 on the
  // background page with 12.
  Fill(g.hiddenPage, 12, 0, 319, 0, 199);
  Erase.AddDirtyRect(10, 10, 20, 20, 1);
  EXPECT_EQ(kit::pixel(g.backgroundPage, 15, 15), 9);
  EXPECT_EQ(Erase.count, 1);
}

TEST_F(DirtyTest, PreEraseRegistersInBothLists) {
  PreErase(10, 20, 30, 40, 0);
  EXPECT_EQ(Chain(Erase), (std::vector<Rect>{{10, 20, 30, 40}}));
  EXPECT_EQ(Chain(Dirty), (std::vector<Rect>{{10, 20, 30, 40}}));
}

TEST_F(DirtyTest, EraseObjectsWipesFromTheBackgroundAndMarksDirty) {
  Fill(g.backgroundPage, 5, 0, 319, 0, 199);
  Fill(g.hiddenPage, 9, 0, 319, 0, 199);
  // With a last argument of 0 nothing is saved, so the background page keeps its 5 and the erase
  // has a distinct colour to bring back.
  PreErase(10, 20, 30, 40, 0);
  // Empties Dirty, so the rectangle found there at the end can only have been added by
  // EraseObjects.
  CopyRecsToScreen();
  EraseObjects();
  EXPECT_EQ(kit::pixel(g.hiddenPage, 20, 10), 5);
  EXPECT_EQ(kit::pixel(g.hiddenPage, 40, 30), 5);
  EXPECT_EQ(kit::pixel(g.hiddenPage, 41, 30), 9);
  EXPECT_EQ(Erase.count, 0);
  EXPECT_EQ(Erase.head.next, &Erase.head);
  EXPECT_EQ(Chain(Dirty), (std::vector<Rect>{{10, 20, 30, 40}}));
}

TEST_F(DirtyTest, EraseObjectsOnAnEmptyListDoesNothing) {
  Fill(g.backgroundPage, 5, 0, 319, 0, 199);
  Fill(g.hiddenPage, 9, 0, 319, 0, 199);
  EraseObjects();
  EXPECT_EQ(Dirty.count, 0);
  // Samples every seventh row and column. A stray copy of the background page would show up as 5.
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(kit::pixel(g.hiddenPage, x, y), 9) << x << "," << y;
}

// The menu's balls save what lies under them before they are drawn. Two
// balls 7 pixels wide, one pixel apart, whose rectangles overlap only once
// widened to the mode's pixel groups: the second save must take only the
// part the first did not, or it saves the first ball's pixels as
// background and the erase leaves them behind as a trail.
struct BallPair {
  kit::Adapter adapter;
  int mode;
  // Left and top of the first ball, then of the second; both are drawn as 7 by 7 squares.
  int ax, ay, bx, by;
};

class WidenedBalls : public ::testing::TestWithParam<BallPair> {};

TEST_P(WidenedBalls, SavedUnderAndErasedLeaveNoTrail) {
  const BallPair c = GetParam();
  kit::reset();
  kit::set_adapter(c.adapter);
  g.Init(c.mode, 0, nullptr);
  InitDirtyPages();
  Dirty.Empty();
  Erase.Empty();
  // Colours 1, 2 and 7 are plain colours 1, 2 and 3 in the 4-colour mode.
  for (int x = 0; x < 320; ++x) Fill(g.hiddenPage, 1 + x % 2, x, x, 0, 199);
  // One byte for each pixel, row after row, so pixel (x, y) is at y * 320 + x.
  const std::vector<uint8_t> before(kit::page_pixels(g.hiddenPage), kit::page_pixels(g.hiddenPage) + 320 * 200);
  const int ball = 7;
  // Each ball is drawn before the next one is saved, so the second save meets the first ball's
  // pixels. In groups of 4, balls at columns 10-16 and 18-24 widen to 8-19 and 16-27 and share
  // 16-19.
  for (const auto& [x, y] : {std::pair{c.ax, c.ay}, std::pair{c.bx, c.by}}) {
    PreErase(y, x, y + 6, x + 6, 1);
    Fill(g.hiddenPage, ball, x, x + 6, y, y + 6);
  }
  CopyRecsToScreen();
  // Colour 7 is stored as pixel value 3 in mode 4.
  const int shown = c.mode == 4 ? 3 : ball;
  EXPECT_EQ(kit::pixel(g.visualPage, c.ax + 6, c.ay), shown);
  EXPECT_EQ(kit::pixel(g.visualPage, c.bx, c.by + 6), shown);
  EraseObjects();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(kit::pixel(g.hiddenPage, x, y), before[y * 320 + x]) << "trail at " << x << "," << y;
    }
  }
}

// The second ball lies to the right and below in some pairs, to the left in others. In the last
// pair the columns 10-16 and 14-20 overlap even before widening.
INSTANTIATE_TEST_SUITE_P(Modes, WidenedBalls,
                         ::testing::Values(BallPair{kit::Adapter::cga, 4, 10, 50, 18, 53},
                                           BallPair{kit::Adapter::cga, 4, 22, 50, 14, 44},
                                           BallPair{kit::Adapter::ega, 13, 10, 50, 18, 53},
                                           BallPair{kit::Adapter::ega, 13, 36, 50, 28, 56},
                                           BallPair{kit::Adapter::ega, 13, 10, 50, 14, 52}));

}  // namespace
