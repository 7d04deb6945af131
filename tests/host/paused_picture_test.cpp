// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/paused_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/font.h"

namespace host {
namespace {

constexpr int kWidth = kit::kPageWidth;
constexpr int kHeight = kit::kPageHeight;

kit::Rgb at(const std::vector<kit::Rgb>& p, int x, int y) { return p[y * kWidth + x]; }

bool same(kit::Rgb a, kit::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The notice's cells, read back from the picture: each cell of the box's
// line of text is the font's glyph of the notice's letter, the dash a line.
TEST(PausedPicture, SpellsTheNoticeInTheFontsGlyphs) {
  std::vector<kit::Rgb> page(kWidth * kHeight, kit::Rgb{0, 0, 0});
  std::vector<kit::Rgb> out(page.size());
  draw_paused_picture(page.data(), out.data());
  const std::string notice = "Paused - click or press a key to go on";
  constexpr int kCell = kit::font::kCellSize;
  const int left = (kWidth - static_cast<int>(notice.size()) * kCell) / 2, top = (kHeight - kCell) / 2;
  for (size_t i = 0; i < notice.size(); ++i) {
    const kit::font::Glyph& glyph = kit::font::glyph(static_cast<unsigned char>(notice[i]));
    for (int row = 0; row < kCell; ++row) {
      for (int column = 0; column < kCell; ++column) {
        const bool on = notice[i] == '-' ? row == 3 : (glyph[row] & (0x80 >> column)) != 0;
        const kit::Rgb want = on ? kit::Rgb{255, 255, 255} : kit::Rgb{0, 0, 0};
        ASSERT_TRUE(same(at(out, left + static_cast<int>(i) * kCell + column, top + row), want))
            << "cell " << i << " ('" << notice[i] << "') row " << row << " column " << column;
      }
    }
  }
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

// Every pixel outside the notice's box is the page's own, a third as bright:
// the edges of the picture too, its first and last rows and columns.
TEST(PausedPicture, DimsEveryPixelOutsideTheBox) {
  std::vector<kit::Rgb> page(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    page[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13 + 5), static_cast<uint8_t>(i / kWidth + 60)};
  }
  std::vector<kit::Rgb> out(page.size());
  draw_paused_picture(page.data(), out.data());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (y >= 92 && y <= 107 && x >= 4 && x <= 315) continue;
      const kit::Rgb p = page[y * kWidth + x];
      const kit::Rgb want = {static_cast<uint8_t>(p.r / 3), static_cast<uint8_t>(p.g / 3),
                             static_cast<uint8_t>(p.b / 3)};
      ASSERT_TRUE(same(at(out, x, y), want)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace host
