// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/host.h"
#include "kit/image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/internal.h"
#include "kit/video.h"

namespace {

// Checks that pictures read off a page with fg_getimage and drawn again with fg_drwimage keep
// their pixels, let the page show through where they hold colour 0, and stop at the page edges.
// The parameterised tests run once per adapter and mode: set-up resets the video state and makes
// page 1 the drawing page, the ball is drawn pixel by pixel, and results are read back through
// kit::pixel. The cursor names a picture's bottom-left corner, so fg_move has to come before each
// read or draw. A separate test sweeps sprite widths in mode 19 alone.
struct ModeCase {
  kit::Adapter adapter;
  int mode;
  int colours;
  long ball_size;  // a 7 x 7 picture
};

class Image : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    kit::detail::reset_video();
    kit::set_adapter(GetParam().adapter);
    fg_setmode(GetParam().mode);
    ASSERT_EQ(fg_allocate(1), 0);
    fg_setpage(1);
  }

  // A 7 x 7 ball: colour 0 in the corners, every other colour inside.
  static void draw_ball(int left, int top) {
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 7; ++x) {
        const bool corner = (x == 0 || x == 6) && (y == 0 || y == 6);
        // Taking the remainder by colours - 1 keeps the inner values between 1 and colours - 1, so
        // 0 appears in the corners alone. With 4 colours, x = 3, y = 0 gives 1 + 3 % 3 = 1.
        fg_setcolor(corner ? 0 : 1 + (x + 7 * y) % (GetParam().colours - 1));
        fg_rect(left + x, left + x, top + y, top + y);
      }
    }
  }
};

TEST_P(Image, RoundTripKeepsThePageUnderColourZero) {
  const ModeCase& c = GetParam();
  const long size = fg_imagesiz(7, 7);
  EXPECT_EQ(size, c.ball_size);
  const int byte_width = static_cast<int>(size / 7);
  draw_ball(20, 30);
  std::vector<uint8_t> image(static_cast<size_t>(size));
  fg_move(20, 36);
  fg_getimage(image.data(), byte_width, 7);

  fg_setpage(0);
  fg_setcolor(c.colours - 1);
  fg_rect(0, 319, 0, 199);
  fg_move(100, 150);
  fg_drwimage(image.data(), byte_width, 7);
  // Rows take whole bytes, so they may end in padding: in mode 13 a row is 28 / 7 = 4 bytes, room
  // for 8 pixels. The inner loop also visits the padding and one column on either side, where the
  // page must show.
  const int padded = byte_width * kit::image::pixels_per_byte(c.mode);
  for (int y = 0; y < 7; ++y) {
    for (int x = -1; x <= padded; ++x) {
      const uint8_t source = x < 7 ? kit::pixel(1, 20 + x, 30 + y) : 0;
      const uint8_t shown = kit::pixel(0, 100 + x, 144 + y);
      if (x >= 0 && x < 7 && source != 0) {
        EXPECT_EQ(shown, source) << x << "," << y;
      } else {
        EXPECT_EQ(shown, c.colours - 1) << x << "," << y;
      }
    }
  }
  // The picture covers rows 144 to 150; these are the rows just above and below it.
  EXPECT_EQ(kit::pixel(0, 100, 143), c.colours - 1);
  EXPECT_EQ(kit::pixel(0, 100, 151), c.colours - 1);
}

TEST_P(Image, ClippedAtThePageEdges) {
  const long size = fg_imagesiz(7, 7);
  const int byte_width = static_cast<int>(size / 7);
  draw_ball(0, 0);
  std::vector<uint8_t> image(static_cast<size_t>(size));
  fg_move(0, 6);
  fg_getimage(image.data(), byte_width, 7);
  fg_erase();
  fg_move(316, 2);
  fg_drwimage(image.data(), byte_width, 7);
  int ink = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (kit::pixel(1, x, y) == 0) continue;
      ++ink;
      EXPECT_TRUE(x >= 316 && y <= 2) << x << "," << y;
    }
  }
  // Columns 316 to 319 and rows 0 to 2 are on the page. The ball's bottom-left corner falls on
  // (316, 2) and is colour 0, hence one less.
  EXPECT_EQ(ink, 4 * 3 - 1);

  // The buffer still holds the ball, so zeros prove that every byte is written, even for pixels
  // off the page.
  fg_move(-3, 203);
  fg_getimage(image.data(), byte_width, 7);
  for (long i = 0; i < size; ++i) EXPECT_EQ(image[static_cast<size_t>(i)], 0) << i;
}

// Sprites of every width from 1 to 20 bytes in the 256-colour mode, a third
// of their pixels colour 0, over a page of other colours: each pixel of the
// sprite that is not 0 is drawn, every other pixel left, the rows on either
// side untouched. Drawn a pixel at a time or eight at once, alike.
TEST(ImageWidths, EveryPixelButColourZeroIsDrawnAtEveryWidth) {
  kit::detail::reset_video();
  kit::set_adapter(kit::Adapter::vga);
  fg_setmode(19);
  for (int width = 1; width <= 20; ++width) {
    for (int y = 0; y < 200; ++y) {
      fg_setcolor(1 + y % 200);
      fg_rect(0, 319, y, y);
    }
    std::vector<uint8_t> sprite(static_cast<size_t>(width) * 3);
    for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = i % 3 == 1 ? 0 : static_cast<uint8_t>(1 + i * 37 % 255);
    const int left = 37 + width;
    fg_move(left, 12);
    fg_drwimage(sprite.data(), width, 3);
    for (int y = 9; y <= 13; ++y) {
      for (int x = left - 1; x <= left + width; ++x) {
        uint8_t expected = static_cast<uint8_t>(1 + y);
        if (y >= 10 && y <= 12 && x >= left && x < left + width) {
          const uint8_t own = sprite[static_cast<size_t>((y - 10) * width + x - left)];
          if (own != 0) expected = own;
        }
        EXPECT_EQ(kit::pixel(0, x, y), expected) << "width " << width << " at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Image,
                         ::testing::Values(ModeCase{kit::Adapter::vga, 19, 256, 49}, ModeCase{kit::Adapter::ega, 13, 16, 28},
                                           ModeCase{kit::Adapter::cga, 4, 4, 14}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return "Mode" + std::to_string(info.param.mode); });

}  // namespace
