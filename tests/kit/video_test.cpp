// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/host.h"
#include "kit/video.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/internal.h"
#include "kit/screen.h"

namespace {

// Makes the kit's drawing calls and reads the stored pixels back with kit::pixel. The video state
// is global, so the fixture resets it before each test and leaves mode 19 with four pages, drawing
// on page 1 while page 0 is shown. Tests then compare single pixels and whole-page counts; those
// that need another adapter call start again. The last ones follow the change counters and the
// conversion of stored values to RGB.
class Video : public ::testing::Test {
 protected:
  void SetUp() override { start(kit::Adapter::vga, 19); }

  // The game's set-up: a mode, four pages, drawing on page 1.
  static void start(kit::Adapter adapter, int mode) {
    // The reset comes first because it puts the adapter back to VGA. The mode comes after the
    // adapter because a mode the adapter lacks ends in text mode 3.
    kit::detail::reset_video();
    kit::set_adapter(adapter);
    fg_setmode(mode);
    for (int page = 1; page < kit::kPageCount; ++page) ASSERT_EQ(fg_allocate(page), 0);
    fg_setpage(1);
    fg_sethpage(1);
  }

  // Looks at the whole page, so an expected count also rules out stray pixels.
  static int count(int page, uint8_t value) {
    int n = 0;
    for (int y = 0; y < kit::kPageHeight; ++y) {
      for (int x = 0; x < kit::kPageWidth; ++x) n += kit::pixel(page, x, y) == value;
    }
    return n;
  }
};

struct ModeCase {
  kit::Adapter adapter;
  int best;
  std::vector<int> available;
  std::vector<int> missing;
};

TEST_F(Video, ModesPerAdapter) {
  const ModeCase cases[] = {
      {kit::Adapter::vga, 20, {20, 19, 13, 4}, {9, 12}},
      {kit::Adapter::ega, 13, {13, 4}, {20, 19, 9, 12}},
      {kit::Adapter::cga, 4, {4}, {20, 19, 13, 9, 12}},
      {kit::Adapter::none, -1, {}, {20, 19, 13, 9, 4, 12}},
  };
  for (const ModeCase& c : cases) {
    kit::detail::reset_video();
    kit::set_adapter(c.adapter);
    SCOPED_TRACE(static_cast<int>(c.adapter));
    EXPECT_EQ(fg_bestmode(320, 200, 4), c.best);
    // The second argument is a number of pages: asking for 0 or 4 succeeds in these modes, asking
    // for 5 fails.
    for (int mode : c.available) {
      EXPECT_EQ(fg_testmode(mode, 0), 1) << mode;
      EXPECT_EQ(fg_testmode(mode, 4), 1) << mode;
      EXPECT_EQ(fg_testmode(mode, 5), 0) << mode;
    }
    for (int mode : c.missing) EXPECT_EQ(fg_testmode(mode, 0), 0) << mode;
    EXPECT_EQ(fg_testmode(3, 1), 1);
    EXPECT_EQ(fg_testmode(3, 4), 0);
  }
}

TEST_F(Video, ParsesAdapterNames) {
  kit::Adapter a = kit::Adapter::vga;
  EXPECT_TRUE(kit::parse_adapter("cga", &a));
  EXPECT_EQ(a, kit::Adapter::cga);
  EXPECT_TRUE(kit::parse_adapter("none", &a));
  EXPECT_EQ(a, kit::Adapter::none);
  // A refused name leaves the output alone, so a still holds the last accepted value.
  EXPECT_FALSE(kit::parse_adapter("hercules", &a));
  EXPECT_FALSE(kit::parse_adapter("", &a));
  EXPECT_EQ(a, kit::Adapter::none);
}

TEST_F(Video, StartsInTextModeAndSetModeClearsTheScreen) {
  kit::detail::reset_video();
  EXPECT_EQ(fg_getmode(), 3);
  EXPECT_EQ(kit::adapter(), kit::Adapter::vga);
  fg_setmode(19);
  fg_setcolor(9);
  fg_rect(0, 319, 0, 199);
  fg_setmode(13);
  EXPECT_EQ(fg_getmode(), 13);
  EXPECT_EQ(count(0, 0), 320 * 200);
  fg_setmode(19);
  EXPECT_EQ(fg_getmode(), 19);
  kit::set_adapter(kit::Adapter::cga);
  // The CGA adapter has no mode 19, so this ends in text mode 3 and does not keep the mode set
  // before.
  fg_setmode(19);
  EXPECT_EQ(fg_getmode(), 3);
}

TEST_F(Video, ResetLeavesOnlyPageZero) {
  fg_setcolor(5);
  fg_rect(0, 9, 0, 9);
  kit::detail::reset_video();
  EXPECT_EQ(fg_getmode(), 3);
  EXPECT_EQ(fg_getpage(), 0);
  EXPECT_EQ(fg_getcolor(), 0);
  EXPECT_EQ(kit::pixel(1, 0, 0), 0);
  // Page 1 is gone after the reset. It can still be selected, but drawing there stores nothing, it
  // reads as 0 and freeing it answers 1.
  fg_setpage(1);
  fg_setcolor(5);
  fg_rect(0, 9, 0, 9);
  EXPECT_EQ(kit::pixel(1, 0, 0), 0);
  EXPECT_EQ(fg_freepage(1), 1);
}

TEST_F(Video, PagesAreAllocatedAndFreed) {
  EXPECT_EQ(fg_allocate(0), 1);
  EXPECT_EQ(fg_allocate(4), 1);
  fg_setcolor(3);
  fg_rect(0, 319, 0, 199);
  EXPECT_EQ(fg_freepage(1), 0);
  EXPECT_EQ(fg_freepage(1), 1);
  EXPECT_EQ(count(1, 0), 320 * 200);
  // Drawing on, copying to and transferring to a freed page are ignored. Page 1 stays selected, so
  // drawing works again once it is allocated.
  fg_rect(0, 319, 0, 199);
  fg_copypage(2, 1);
  fg_transfer(0, 9, 0, 9, 0, 9, 2, 1);
  EXPECT_EQ(count(1, 0), 320 * 200);
  EXPECT_EQ(fg_allocate(1), 0);
  fg_rect(0, 319, 0, 199);
  EXPECT_EQ(count(1, 3), 320 * 200);
}

TEST_F(Video, RectBoxAndLines) {
  fg_setcolor(200);
  // The arguments run min x, max x, min y, max y with both ends included: 3 columns by 2 rows give
  // 6 pixels.
  fg_rect(10, 12, 20, 21);
  EXPECT_EQ(count(1, 200), 6);
  EXPECT_EQ(kit::pixel(1, 12, 21), 200);
  EXPECT_EQ(kit::pixel(1, 13, 21), 0);
  fg_erase();
  EXPECT_EQ(count(1, 0), 320 * 200);

  fg_box(78, 319, 0, 199);
  // Two rows of 242 pixels (x 78 to 319) and two sides of 198, since the corners are counted with
  // the rows: 880 in all.
  EXPECT_EQ(count(1, 200), 2 * 242 + 2 * 198);
  EXPECT_EQ(kit::pixel(1, 78, 100), 200);
  EXPECT_EQ(kit::pixel(1, 79, 100), 0);
  fg_erase();

  fg_move(5, 7);
  // fg_draw leaves the current position at its end. The first line sets 8 pixels and the second
  // adds 7, as they share the corner (5, 0).
  fg_draw(5, 0);
  fg_draw(12, 0);
  EXPECT_EQ(count(1, 200), 8 + 7);
  EXPECT_EQ(kit::pixel(1, 5, 7), 200);
  EXPECT_EQ(kit::pixel(1, 12, 0), 200);
  fg_erase();

  fg_move(0, 0);
  fg_draw(3, 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kit::pixel(1, i, i), 200);
  EXPECT_EQ(count(1, 200), 4);
}

struct LineCase {
  int x0, y0, x1, y1;
  std::vector<std::pair<int, int>> pixels;
};

// Where the error term ties, a steep line steps sideways first and a shallow
// one steps down as well, so each pixel of these short lines is fixed.
TEST_F(Video, SlopedLinesHaveExactPixels) {
  // Direction matters. From (10, 10) to (11, 12) the middle row ties at x = 10.5 and steps right
  // to 11; drawn backwards, the same line steps left to 10.
  const LineCase cases[] = {
      {10, 10, 11, 12, {{10, 10}, {11, 11}, {11, 12}}},
      {11, 12, 10, 10, {{11, 12}, {10, 11}, {10, 10}}},
      {10, 10, 12, 11, {{10, 10}, {11, 11}, {12, 11}}},
      {10, 10, 13, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}}},
  };
  fg_setcolor(200);
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ")");
    fg_erase();
    fg_move(c.x0, c.y0);
    fg_draw(c.x1, c.y1);
    for (const auto& [x, y] : c.pixels) {
      EXPECT_EQ(static_cast<int>(kit::pixel(1, x, y)), 200) << "pixel " << x << "," << y;
    }
    EXPECT_EQ(count(1, 200), static_cast<int>(c.pixels.size()));
  }
}

TEST_F(Video, DrawingIsClippedToThePage) {
  fg_setcolor(1);
  fg_rect(-1000000, 1000000, -5, 2);
  EXPECT_EQ(count(1, 1), 320 * 3);
  fg_erase();
  fg_rect(2000000000, -2000000000, 0, 10);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int. A width
  // taken from these corners would overflow 32 bits, so clipping must come before such arithmetic.
  fg_rect(-2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647);
  EXPECT_EQ(count(1, 1), 320 * 200);
  fg_erase();
  fg_box(-10, 330, -10, 210);
  EXPECT_EQ(count(1, 1), 0);
  fg_move(-2147483647 - 1, 100);
  fg_draw(2147483647, 100);
  EXPECT_EQ(count(1, 1), 320);
  fg_erase();
  // The last cell covers x 312 to 319 and y 192 to 199, so the first W fits and the second falls
  // off the right edge. Cell (-1, -1) lies wholly off the page.
  fg_locate(24, 39);
  fg_text("WW", 2);
  fg_locate(-1, -1);
  fg_text("W", 1);
  EXPECT_GT(count(1, 1), 0);
  EXPECT_EQ(kit::pixel(1, 0, 0), 0);
}

TEST_F(Video, TransferPutsTheLowerLeftPixelAtTheTarget) {
  fg_setpage(2);
  fg_setcolor(7);
  fg_rect(10, 19, 30, 34);
  fg_setcolor(8);
  // Marks the source's lower left pixel, (10, 34), which must land on (100, 60). The 10 by 5 block
  // then covers x 100 to 109 and y 56 to 60.
  fg_rect(10, 10, 34, 34);
  fg_transfer(10, 19, 30, 34, 100, 60, 2, 1);
  EXPECT_EQ(kit::pixel(1, 100, 60), 8);
  EXPECT_EQ(kit::pixel(1, 109, 56), 7);
  EXPECT_EQ(kit::pixel(1, 100, 55), 0);
  EXPECT_EQ(kit::pixel(1, 110, 60), 0);
  EXPECT_EQ(count(1, 7) + count(1, 8), 50);
}

// Rows of every width from 1 to 24 pixels between pages: the rectangle
// arrives whole and nothing beside it changes.
TEST_F(Video, TransferCopiesRowsOfEveryWidthExactly) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) kit::screen::pixels(2)[y * 320 + x] = static_cast<uint8_t>(x * 7 + y * 3);
  }
  for (int width = 1; width <= 40; ++width) {
    fg_setpage(1);
    fg_erase();
    fg_transfer(5, 4 + width, 20, 23, 101, 63, 2, 1);
    for (int y = 59; y <= 64; ++y) {
      for (int x = 100; x <= 102 + width; ++x) {
        const bool inside = y >= 60 && y <= 63 && x >= 101 && x <= 100 + width;
        // Undoes the move to find the source pixel: target x 101 came from x 5 and target y 63
        // from y 23, hence x - 96 and y - 40.
        const uint8_t expected = inside ? static_cast<uint8_t>((x - 96) * 7 + (y - 40) * 3) : 0;
        EXPECT_EQ(kit::pixel(1, x, y), expected) << "width " << width << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(Video, TransferIsClippedAtBothEnds) {
  fg_setpage(2);
  fg_setcolor(7);
  fg_rect(0, 319, 0, 199);
  // Source x -5 maps to 310, so the first real column, 0, lands on 315 and column 4 on 319. Rows 0
  // to 9 keep their places, which leaves 5 by 10 pixels.
  fg_transfer(-5, 9, -5, 9, 310, 9, 2, 1);
  EXPECT_EQ(count(1, 7), 5 * 10);
  EXPECT_EQ(kit::pixel(1, 319, 9), 7);
  EXPECT_EQ(kit::pixel(1, 315, 0), 7);
  EXPECT_EQ(kit::pixel(1, 314, 0), 0);
  fg_setpage(1);
  fg_erase();
  fg_transfer(0, 319, 0, 199, -2147483647 - 1, 2147483647, 2, 1);
  fg_transfer(0, 319, 0, 199, 2147483647, -2147483647 - 1, 2, 1);
  // Source (300, 300) maps to (0, 110), so the last real row, 199, lands on 9. The count of 200
  // also shows that the two extreme targets above drew nothing outside this block.
  fg_transfer(300, 400, 190, 300, 0, 110, 2, 1);
  EXPECT_EQ(count(1, 7), 20 * 10);
  EXPECT_EQ(kit::pixel(1, 19, 9), 7);
}

TEST_F(Video, TransferWithinOnePageOverlapping) {
  for (int y = 0; y < 10; ++y) {
    fg_setcolor(y + 1);
    fg_rect(0, 9, y, y);
  }
  // Rows 0 to 9 move down to 3 to 12, over part of their own source. Copied simply from the top,
  // row 3 would already hold row 0 when its turn came. The move back up needs the opposite order.
  fg_transfer(0, 9, 0, 9, 3, 12, 1, 1);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(kit::pixel(1, 3, y + 3), y + 1) << y;
  fg_transfer(3, 12, 3, 12, 0, 9, 1, 1);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(kit::pixel(1, 0, y), y + 1) << y;
}

TEST_F(Video, CopyPage) {
  fg_setcolor(42);
  fg_rect(1, 1, 2, 2);
  fg_copypage(1, 3);
  EXPECT_EQ(kit::pixel(3, 1, 2), 42);
  EXPECT_EQ(count(3, 42), 1);
}

TEST_F(Video, ColourValuesPerMode) {
  // fg_getcolor gives the number back as it was set, while the page stores its low byte: 300 - 256
  // = 44.
  fg_setcolor(300);
  EXPECT_EQ(fg_getcolor(), 300);
  fg_rect(0, 0, 0, 0);
  EXPECT_EQ(kit::pixel(1, 0, 0), 300 & 255);
  start(kit::Adapter::ega, 13);
  fg_setcolor(23);
  fg_rect(0, 0, 0, 0);
  EXPECT_EQ(kit::pixel(1, 0, 0), 7);
  start(kit::Adapter::cga, 4);
  fg_setcolor(7);
  fg_rect(0, 0, 0, 0);
  EXPECT_EQ(kit::pixel(1, 0, 0), 3);
  // This changes what index 7 stores, from 3 to 1, and leaves the selected index alone.
  fg_defcolor(7, 1);
  fg_rect(0, 0, 0, 0);
  EXPECT_EQ(kit::pixel(1, 0, 0), 1);
  EXPECT_EQ(fg_getcolor(), 7);
}

TEST_F(Video, TextDrawsOnlyTheGlyphAndMovesTheCursor) {
  fg_setcolor(4);
  fg_rect(0, 319, 0, 199);
  fg_setcolor(15);
  fg_locate(2, 3);
  fg_text("Hi:", 3);
  int row = -1, column = -1;
  fg_where(&row, &column);
  // Three characters from column 3 end at column 6. Cells are 8 pixels square, so the ink must
  // stay within x 24 to 47 and y 16 to 23.
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 6);
  EXPECT_EQ(fg_xconvert(3), 24);
  EXPECT_EQ(fg_yconvert(2), 16);
  int ink = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t v = kit::pixel(1, x, y);
      if (v == 15) {
        ++ink;
        EXPECT_TRUE(x >= 24 && x < 48 && y >= 16 && y < 24) << x << "," << y;
      } else {
        EXPECT_EQ(v, 4);
      }
    }
  }
  EXPECT_GT(ink, 20);
  fg_text("", 0);
  fg_where(&row, &column);
  EXPECT_EQ(column, 6);
}

TEST_F(Video, TextInModeFourUsesThePlainColour) {
  start(kit::Adapter::cga, 4);
  fg_defcolor(4, 2);
  fg_setcolor(4);
  fg_locate(0, 0);
  fg_text("\xFB", 1);
  EXPECT_GT(count(1, 2), 0);
  EXPECT_EQ(count(1, 2) + count(1, 0), 320 * 200);
}

TEST_F(Video, GenerationChangesOnlyWithTheVisualPicture) {
  uint64_t g = kit::visual_generation();
  // Brings g up to the present on each call, so an answer covers just the calls made since the
  // previous question.
  auto changed = [&g] {
    const uint64_t now = kit::visual_generation();
    const bool result = now != g;
    g = now;
    return result;
  };
  // Page 0 is shown and all of this drawing goes to other pages. Showing the page that is already
  // shown, or calling fg_palette in mode 19, does not count either.
  fg_setcolor(3);
  fg_rect(0, 9, 0, 9);
  fg_text("AB", 2);
  fg_copypage(1, 2);
  fg_transfer(0, 9, 0, 9, 0, 9, 1, 3);
  fg_erase();
  fg_move(0, 0);
  fg_draw(5, 5);
  fg_setvpage(0);
  fg_palette(2, 0);
  EXPECT_FALSE(changed());
  fg_setpage(0);
  fg_rect(400, 500, 0, 9);
  EXPECT_FALSE(changed());
  fg_rect(0, 0, 0, 0);
  EXPECT_TRUE(changed());
  fg_draw(6, 6);
  EXPECT_TRUE(changed());
  fg_setpage(1);
  fg_copypage(1, 0);
  EXPECT_TRUE(changed());
  fg_transfer(0, 0, 0, 0, 5, 5, 1, 0);
  EXPECT_TRUE(changed());
  fg_setvpage(2);
  EXPECT_TRUE(changed());
  fg_copypage(1, 2);
  EXPECT_TRUE(changed());
  fg_setmode(13);
  EXPECT_TRUE(changed());
  start(kit::Adapter::cga, 4);
  changed();
  fg_palette(2, 0);
  EXPECT_TRUE(changed());
}

// A host that shows the hidden page ahead of its copy looks at it again
// only once it may have changed: every drawing on it counts, whatever page
// is shown, and nothing else does.
TEST_F(Video, EachWriteToAPageIsCounted) {
  uint64_t w = kit::page_writes(1);
  auto written = [&w] {
    const uint64_t now = kit::page_writes(1);
    const bool result = now != w;
    w = now;
    return result;
  };
  // Page 1 may serve as a source, be shown and be hidden without its count moving.
  fg_setpage(0);
  fg_rect(0, 9, 0, 9);
  fg_copypage(1, 2);
  fg_transfer(0, 9, 0, 9, 0, 9, 1, 3);
  fg_setvpage(1);
  fg_setvpage(0);
  EXPECT_FALSE(written());
  fg_setpage(1);
  fg_setcolor(3);
  fg_rect(0, 0, 0, 0);
  EXPECT_TRUE(written());
  fg_text("A", 1);
  EXPECT_TRUE(written());
  fg_move(0, 0);
  fg_draw(5, 5);
  EXPECT_TRUE(written());
  fg_erase();
  EXPECT_TRUE(written());
  fg_copypage(2, 1);
  EXPECT_TRUE(written());
  fg_transfer(0, 9, 0, 9, 20, 29, 3, 1);
  EXPECT_TRUE(written());
}

TEST_F(Video, ScreenColours) {
  std::vector<kit::Rgb> rgb(320 * 200);
  // Stores the value at the top left of page 0, converts the whole page and packs that pixel as
  // 0xRRGGBB. The buffer must hold a full page, and page 0 stays the drawing page afterwards.
  auto colour_of = [&rgb](int value) {
    fg_setpage(0);
    fg_setcolor(value);
    fg_rect(0, 0, 0, 0);
    kit::page_rgb(0, rgb.data());
    return (rgb[0].r << 16) | (rgb[0].g << 8) | rgb[0].b;
  };
  EXPECT_EQ(colour_of(6), 0xAA5500);
  EXPECT_EQ(colour_of(15), 0xFFFFFF);
  EXPECT_EQ(colour_of(16), 0x000000);
  EXPECT_EQ(colour_of(31), 0xFFFFFF);
  EXPECT_EQ(colour_of(40), 0xFF0000);
  EXPECT_EQ(colour_of(255), 0x000000);

  start(kit::Adapter::ega, 13);
  EXPECT_EQ(colour_of(4), 0xAA0000);
  EXPECT_EQ(colour_of(8), 0x555555);
  EXPECT_EQ(colour_of(14), 0xFFFF55);

  start(kit::Adapter::cga, 4);
  fg_palette(2, 0);
  EXPECT_EQ(colour_of(0), 0x000000);
  EXPECT_EQ(colour_of(1), 0x55FFFF);
  EXPECT_EQ(colour_of(2), 0xFF5555);
  EXPECT_EQ(colour_of(3), 0xFFFFFF);

  fg_setmode(3);
  EXPECT_EQ(colour_of(15), 0x000000);
}

}  // namespace
