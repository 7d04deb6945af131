/*
 * Draws the paused picture from pages of a single colour and probes chosen pixels, so that a shift
 * of the box or its text by one pixel shows up. The source page and the output are separate
 * buffers, and the last test checks that the source is unchanged.
 */
#include "host/paused_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

constexpr int kWidth = kit::kPageWidth;
constexpr int kHeight = kit::kPageHeight;

kit::Rgb at(const std::vector<kit::Rgb>& p, int x, int y) { return p[y * kWidth + x]; }

bool same(kit::Rgb a, kit::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(PausedPicture, TheNoticeIsTheHostsOwnText) {
  // The three escaped bytes are one dash in UTF-8, so the text is 40 bytes long but takes 38
  // cells.
  EXPECT_STREQ(kPausedNotice, "Paused \xE2\x80\x94 click or press a key to go on");
}

// 38 cells of text at y = 96, in a box from x = 4 to 315 and y = 92 to 107.
TEST(PausedPicture, DimsThePictureAndBoxesTheNoticeInTheMiddle) {
  // Each channel divides by three, so the dimmed 80, 40, 20 is exact and no rounding enters the
  // test.
  std::vector<kit::Rgb> page(kWidth * kHeight, kit::Rgb{240, 120, 60});
  std::vector<kit::Rgb> out(page.size());
  draw_paused_picture(page.data(), out.data());
  // The 38 cells of 8 pixels are 304 wide and start at x = 8. Columns 3 and 316 and rows 91 and
  // 108 lie just outside the box's edge.
  EXPECT_TRUE(same(at(out, 0, 0), {80, 40, 20}));
  EXPECT_TRUE(same(at(out, 3, 100), {80, 40, 20}));
  EXPECT_TRUE(same(at(out, 160, 91), {80, 40, 20}));
  EXPECT_TRUE(same(at(out, 160, 108), {80, 40, 20}));
  EXPECT_TRUE(same(at(out, 4, 100), {170, 170, 170}));
  EXPECT_TRUE(same(at(out, 315, 100), {170, 170, 170}));
  EXPECT_TRUE(same(at(out, 160, 92), {170, 170, 170}));
  EXPECT_TRUE(same(at(out, 160, 107), {170, 170, 170}));
  EXPECT_TRUE(same(at(out, 316, 100), {80, 40, 20}));
  EXPECT_TRUE(same(at(out, 8, 93), {0, 0, 0}));
  // The dash fills row 3 of the eighth cell: x = 64 to 71 at y = 99.
  for (int x = 64; x < 72; ++x) EXPECT_TRUE(same(at(out, x, 99), {255, 255, 255})) << x;
  EXPECT_TRUE(same(at(out, 64, 98), {0, 0, 0}));
}

TEST(PausedPicture, LeavesThePageAsItWas) {
  std::vector<kit::Rgb> page(kWidth * kHeight, kit::Rgb{9, 9, 9});
  std::vector<kit::Rgb> out(page.size());
  draw_paused_picture(page.data(), out.data());
  for (const kit::Rgb& c : page) ASSERT_TRUE(same(c, {9, 9, 9}));
}

}  // namespace
}  // namespace host
