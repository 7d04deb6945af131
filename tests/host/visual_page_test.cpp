// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/visual_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/host.h"

namespace host {
namespace {

class VisualPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    fg_setmode(19);
    fg_setpage(0);
  }
  void TearDown() override { kit::reset(); }

  // The rectangle takes both x bounds, then both y bounds, ends included, so equal bounds draw one
  // pixel.
  static void plot_white(int x, int y) {
    fg_setcolor(15);
    fg_rect(x, x, y, y);
  }
};

TEST_F(VisualPageTest, TakesThePageOnlyWhenItMayHaveChanged) {
  VisualPage page;
  std::vector<Rect> changed;
  EXPECT_FALSE(page.known());
  EXPECT_TRUE(page.take_changes(&changed));
  EXPECT_TRUE(page.known());
  EXPECT_FALSE(page.take_changes(&changed));
  plot_white(10, 20);
  EXPECT_TRUE(page.take_changes(&changed));
  const kit::Rgb now = page.rgb()[20 * kit::kPageWidth + 10];
  EXPECT_GT(now.r + now.g + now.b, 600);
}

TEST_F(VisualPageTest, TakesJustTheChangesTheKitNoted) {
  VisualPage page;
  std::vector<Rect> changed;
  auto text = [&changed] {
    std::string t;
    for (const Rect& r : changed) t += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
                                      std::to_string(r.h) + " ";
    return t;
  };
  EXPECT_TRUE(page.take_changes(&changed));
  // Nothing is known before the first take, so the whole page counts as changed although nothing
  // was drawn.
  EXPECT_EQ(text(), "0,0,320,200 ");
  EXPECT_FALSE(page.may_have_changed());
  EXPECT_FALSE(page.take_changes(&changed));
  EXPECT_EQ(text(), "");
  plot_white(10, 20);
  fg_setcolor(4);
  // Columns 100 to 109 and rows 50 to 51 make the 10 by 2 rectangle expected at 100,50.
  fg_rect(100, 109, 50, 51);
  EXPECT_TRUE(page.may_have_changed());
  EXPECT_TRUE(page.take_changes(&changed));
  EXPECT_EQ(text(), "10,20,1,1 100,50,10,2 ");
  const kit::Rgb white = page.rgb()[20 * kit::kPageWidth + 10], red = page.rgb()[51 * kit::kPageWidth + 109];
  EXPECT_EQ(white.r << 16 | white.g << 8 | white.b, 0xFFFFFF);
  EXPECT_EQ(red.r << 16 | red.g << 8 | red.b, 0xAA0000);
  page.forget();
  // Nothing was drawn since the last take: forgetting alone brings the whole page back.
  EXPECT_TRUE(page.take_changes(&changed));
  EXPECT_EQ(text(), "0,0,320,200 ");
}

TEST_F(VisualPageTest, AfterForgetTheNextTakeReadsThePage) {
  VisualPage page;
  std::vector<Rect> changed;
  page.take_changes(&changed);
  page.forget();
  EXPECT_FALSE(page.known());
  EXPECT_TRUE(page.take_changes(&changed));
}

// A game's frame: its picture drawn on the hidden page, waited on, copied.
class AheadTest : public VisualPageTest {
 protected:
  void SetUp() override {
    VisualPageTest::SetUp();
    fg_allocate(1);
    fg_sethpage(1);
    page_.take_changes(&changed_);
  }

  // Draws a square of `colour` at x on the hidden page.
  static void draw_hidden(int x, int colour) {
    fg_setpage(1);
    fg_setcolor(colour);
    fg_rect(x, x + 9, 100, 109);
    fg_setpage(0);
  }
  static void copy() { fg_copypage(1, 0); }

  uint32_t shown(int x, int y) const {
    const kit::Rgb c = page_.rgb()[y * kit::kPageWidth + x];
    return uint32_t(c.r) << 16 | c.g << 8 | c.b;
  }
  std::string rects() const {
    std::string t;
    for (const Rect& r : changed_) t += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
                                        "," + std::to_string(r.h) + " ";
    return t;
  }

  // A frame that teaches the page the game copies what it drew.
  void frame_copied_as_drawn(int x, int colour) {
    draw_hidden(x, colour);
    page_.take_ahead(&changed_);
    copy();
    page_.take_changes(&changed_);
  }

  VisualPage page_;
  std::vector<Rect> changed_;
};

TEST_F(AheadTest, TheHiddenPageIsShownAtTheWaitOnceACopyShowedItAndTheCopyThenChangesNothing) {
  draw_hidden(10, 15);
  // Not yet believed: the visual page alone is shown.
  EXPECT_FALSE(page_.take_ahead(&changed_));
  EXPECT_EQ(shown(10, 100), 0u);
  copy();
  EXPECT_TRUE(page_.take_changes(&changed_));
  EXPECT_EQ(shown(10, 100), 0xFFFFFFu);

  draw_hidden(50, 4);
  EXPECT_TRUE(page_.take_ahead(&changed_));
  EXPECT_TRUE(page_.ahead());
  EXPECT_EQ(rects(), "50,100,10,10 ");
  EXPECT_EQ(shown(59, 109), 0xAA0000u);
  // A second sleep in the same wait: nothing new; drawn on meanwhile, the
  // hidden page is taken again where it changed.
  EXPECT_FALSE(page_.take_ahead(&changed_));
  draw_hidden(70, 4);
  EXPECT_TRUE(page_.take_ahead(&changed_));
  EXPECT_EQ(rects(), "70,100,10,10 ");
  copy();
  EXPECT_FALSE(page_.take_changes(&changed_));
  EXPECT_FALSE(page_.ahead());
  EXPECT_EQ(shown(59, 109), 0xAA0000u);
}

// The copy after the wait brings something other than what was shown: the
// visual page is taken at once, where it differs from what was shown, and
// the hidden page is not shown ahead again until a copy shows it.
TEST_F(AheadTest, ACopyThatShowsSomethingElseIsTakenAtOnce) {
  frame_copied_as_drawn(10, 15);
  draw_hidden(50, 4);
  ASSERT_TRUE(page_.take_ahead(&changed_));
  draw_hidden(50, 2);
  fg_transfer(0, 319, 0, 149, 0, 149, 1, 0);
  fg_setcolor(1);
  fg_rect(200, 200, 180, 180);
  EXPECT_TRUE(page_.take_changes(&changed_));
  EXPECT_EQ(rects(), "50,100,10,10 200,180,1,1 ");
  EXPECT_EQ(shown(50, 100), 0x00AA00u);
  EXPECT_EQ(shown(200, 180), 0x0000AAu);
  EXPECT_FALSE(page_.ahead());

  draw_hidden(90, 14);
  EXPECT_FALSE(page_.take_ahead(&changed_));
  EXPECT_EQ(shown(90, 100), 0u);
  copy();
  page_.take_changes(&changed_);
  frame_copied_as_drawn(130, 13);
  draw_hidden(170, 12);
  EXPECT_TRUE(page_.take_ahead(&changed_));
}

// A frame whose copy leaves part of the hidden page out: what was shown
// ahead there is taken back.
TEST_F(AheadTest, ACopyOfLessThanTheHiddenPageTakesBackWhatItLeftOut) {
  frame_copied_as_drawn(10, 15);
  draw_hidden(50, 4);
  draw_hidden(150, 4);
  ASSERT_TRUE(page_.take_ahead(&changed_));
  EXPECT_EQ(shown(150, 100), 0xAA0000u);
  fg_transfer(0, 99, 0, 199, 0, 199, 1, 0);
  EXPECT_TRUE(page_.take_changes(&changed_));
  EXPECT_EQ(rects(), "150,100,10,10 ");
  EXPECT_EQ(shown(150, 100), 0u);
  EXPECT_EQ(shown(50, 100), 0xAA0000u);
}

TEST_F(AheadTest, NothingIsShownAheadWhereTheHiddenPageIsTheVisualOne) {
  frame_copied_as_drawn(10, 15);
  fg_sethpage(0);
  draw_hidden(50, 4);
  EXPECT_FALSE(page_.take_ahead(&changed_));
  EXPECT_FALSE(page_.ahead());
  EXPECT_EQ(shown(50, 100), 0u);
}

}  // namespace
}  // namespace host
