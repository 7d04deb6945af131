#include "host/visual_page.h"

#include <gtest/gtest.h>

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
  const kit::Rgb before = page.previous()[20 * kit::kPageWidth + 10];
  EXPECT_GT(now.r + now.g + now.b, 600);
  EXPECT_EQ(before.r + before.g + before.b, 0);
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
