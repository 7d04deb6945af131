/*
 * Draws on the kit's page and checks when the visual page takes a new copy, which rectangles it
 * reports and which colours it holds. The kit is shared by all tests, so the fixture resets it on
 * both sides of each one.
 */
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
  EXPECT_FALSE(page.known());
  EXPECT_TRUE(page.take());
  EXPECT_TRUE(page.known());
  EXPECT_FALSE(page.take());
  plot_white(10, 20);
  EXPECT_TRUE(page.take());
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
  page.take();
  page.forget();
  EXPECT_FALSE(page.known());
  EXPECT_TRUE(page.take());
}

}  // namespace
}  // namespace host
