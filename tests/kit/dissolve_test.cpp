// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/dissolve.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/clock.h"
#include "kit/host.h"
#include "kit/random.h"
#include "kit/video.h"

namespace {

// Checks the pixel order behind the dissolve and the fade that replaces the visible page with the
// hidden one. The order is walked to its end on its own, while the fades run on two prepared pages
// that are compared pixel by pixel. A refresh listener samples that comparison during a slow fade,
// as fg_fadein returns only when it is done.
constexpr int kPixels = kit::kPageWidth * kit::kPageHeight;

TEST(DissolveOrder, VisitsEveryPixelOnce) {
  std::vector<int> visits(kPixels, 0);
  kit::dissolve::Order order;
  int x = -1, y = -1, steps = 0;
  while (order.next(&x, &y)) {
    // Must stop the test on a bad position, which would otherwise index outside visits.
    ASSERT_TRUE(x >= 0 && x < kit::kPageWidth && y >= 0 && y < kit::kPageHeight);
    ++visits[y * kit::kPageWidth + x];
    ++steps;
  }
  EXPECT_EQ(steps, kPixels);
  for (int i = 0; i < kPixels; ++i) ASSERT_EQ(visits[i], 1) << i;
  EXPECT_FALSE(order.next(&x, &y));
}

class Fadein : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    fg_setmode(19);
    for (int page = 1; page < kit::kPageCount; ++page) ASSERT_EQ(fg_allocate(page), 0);
    fg_setvpage(0);
    fg_sethpage(1);
    fg_setpage(0);
    fg_setcolor(9);
    // Page 0 is all 9, while row y of page 1 has colour y. Row 9 is thus the same on both, and
    // matching() starts at 320, not 0.
    fg_rect(0, 319, 0, 199);
    fg_setpage(1);
    for (int y = 0; y < kit::kPageHeight; ++y) {
      fg_setcolor(y);
      fg_rect(0, 319, y, y);
    }
  }
  void TearDown() override { kit::reset(); }

  static int matching() {
    int n = 0;
    for (int i = 0; i < kPixels; ++i) n += kit::page_pixels(0)[i] == kit::page_pixels(1)[i];
    return n;
  }
};

TEST_F(Fadein, WithoutDelayReplacesThePageAtOnce) {
  const int64_t start = kit::now_ns();
  fg_fadein(0);
  EXPECT_EQ(kit::now_ns(), start);
  EXPECT_EQ(matching(), kPixels);
}

// The game's fade delay: 5 x (25600 / 12800) delay units a step.
TEST_F(Fadein, GameDelayDissolvesOverAboutASecondInVisibleSteps) {
  std::vector<int> progress;
  auto listening = kit::add_refresh_listener([&progress](int64_t) { progress.push_back(matching()); });
  const uint64_t generation = kit::visual_generation();
  const int64_t start = kit::now_ns();
  fg_fadein(10);
  const double seconds = (kit::now_ns() - start) / 1e9;
  EXPECT_GT(seconds, 0.6);
  EXPECT_LT(seconds, 1.5);
  EXPECT_EQ(matching(), kPixels);
  EXPECT_NE(kit::visual_generation(), generation);
  ASSERT_GT(progress.size(), 30u);
  // A pixel once replaced stays replaced, so the count may stand still but must not fall.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_GT(progress[progress.size() / 2], kPixels / 4);
  EXPECT_LT(progress[progress.size() / 2], kPixels * 3 / 4);
}

TEST_F(Fadein, LeavesTheGameGeneratorAlone) {
  kit::srand(7);
  const int first = kit::rand();
  kit::srand(7);
  fg_fadein(10);
  // The same seed gives the same first number, unless the fade drew from this generator.
  EXPECT_EQ(kit::rand(), first);
}

TEST_F(Fadein, DissolvesIntoTheChosenHiddenPage) {
  fg_sethpage(2);
  fg_fadein(0);
  // Page 2 was allocated but not drawn on, so the visible page turns to 0; page 1 keeps its rows.
  for (int i = 0; i < kPixels; ++i) ASSERT_EQ(kit::page_pixels(0)[i], 0);
  EXPECT_EQ(kit::pixel(1, 0, 5), 5);
}

}  // namespace
