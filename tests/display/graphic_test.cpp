// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/graphic.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/host.h"
#include "kit/video.h"
#include "../scratch.h"

namespace {

// Checks how g.Init picks a video mode, assigns its four pages and shows an optional opening
// picture. A nonzero second argument lets the adapter decide the mode, while 0 takes the requested
// mode as it is. Each test resets the simulated host and chooses an adapter first, because Init
// works from that state. Results are read back as pixels, and the fatal exits run as death tests
// in a child process.
struct AdapterCase {
  kit::Adapter adapter;
  int mode;
};

class InitBest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(InitBest, ChoosesTheAdaptersModeWithFourPages) {
  kit::reset();
  kit::set_adapter(GetParam().adapter);
  // Requests mode 19 each time, so modes 13 and 4 can only come from the adapter detection.
  g.Init(19, 1, nullptr);
  EXPECT_EQ(g.mode, GetParam().mode);
  EXPECT_EQ(fg_getmode(), GetParam().mode);
  EXPECT_EQ(g.visualPage, 0);
  EXPECT_EQ(g.hiddenPage, 1);
  EXPECT_EQ(g.backgroundPage, 2);
  EXPECT_EQ(g.auxPage, 3);
  EXPECT_EQ(fg_getpage(), g.hiddenPage);

  // Drawing lands on the hidden page only, and every page can take a copy.
  fg_setcolor(3);
  fg_rect(10, 20, 30, 40);
  EXPECT_EQ(kit::pixel(g.visualPage, 15, 35), 0);
  uint8_t drawn = kit::pixel(g.hiddenPage, 15, 35);
  EXPECT_NE(drawn, 0);
  for (int page : {0, 2, 3}) {
    // The target position names the lower left corner of the copy. Pixel (15,35) is 5 right of
    // column 10 and 5 above row 40, so it lands at (105,135).
    fg_transfer(10, 20, 30, 40, 100, 140, g.hiddenPage, page);
    EXPECT_EQ(kit::pixel(page, 105, 135), drawn) << "page " << page;
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, InitBest,
                         ::testing::Values(AdapterCase{kit::Adapter::vga, 19}, AdapterCase{kit::Adapter::ega, 13},
                                           AdapterCase{kit::Adapter::cga, 4}),
                         [](const ::testing::TestParamInfo<AdapterCase>& info) {
                           return "Mode" + std::to_string(info.param.mode);
                         });

TEST(Init, VgaReportingModeTwentyUsesNineteen) {
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  // Establishes the precondition: the adapter really reports mode 20, so the 19 below is a choice
  // made by Init.
  ASSERT_EQ(fg_bestmode(320, 200, 4), 20);
  g.Init(19, 1, nullptr);
  EXPECT_EQ(g.mode, 19);
}

TEST(Init, CgaColoursArePlainForDrawingAndDitheredForPictures) {
  kit::reset();
  kit::set_adapter(kit::Adapter::cga);
  g.Init(19, 1, nullptr);
  ASSERT_EQ(g.mode, 4);
  struct Plain {
    int colour, value;
  };
  // Several colours share one of the four pixel values: 8 draws like 0, and 15 like 4.
  for (Plain p : {Plain{0, 0}, Plain{1, 1}, Plain{4, 2}, Plain{7, 3}, Plain{8, 0}, Plain{15, 2}}) {
    fg_setcolor(p.colour);
    fg_rect(0, 3, 0, 0);
    EXPECT_EQ(kit::pixel(g.hiddenPage, 2, 0), p.value) << "colour " << p.colour;
  }

  // Two rows of colour 1 from a pixel-run picture: a black and cyan checkerboard.
  std::string name = test::scratch_file("graphic_test_cga.dat");
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Each byte pair is a colour and a run length. Four runs of 160 pixels make 640, which is two
  // rows of 320.
  for (int i = 0; i < 4; ++i) {
    std::fputc(1, f);
    std::fputc(160, f);
  }
  std::fclose(f);
  // The picture is drawn from the cursor upwards, so it starts at the bottom row.
  fg_move(0, fg_getmaxy());
  ASSERT_EQ(fg_dispfile(name.c_str(), 320, 0), 0);
  std::remove(name.c_str());
  for (int x = 0; x < 320; ++x) {
    uint8_t bottom = kit::pixel(g.hiddenPage, x, 199);
    uint8_t above = kit::pixel(g.hiddenPage, x, 198);
    // Either phase of the pattern is accepted; what matters is that vertical and horizontal
    // neighbours differ.
    ASSERT_TRUE((bottom == 0 && above == 1) || (bottom == 1 && above == 0)) << x;
    if (x > 0) {
      ASSERT_NE(bottom, kit::pixel(g.hiddenPage, x - 1, 199)) << x;
    }
  }
}

TEST(Init, PictureIsDrawnFromTheBottomRowAndShown) {
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  std::string name = test::scratch_file("graphic_test_picture.dat");
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Pairs of colour and run length. A length has to fit in one byte, so the 320-pixel bottom row
  // is split into 255 of colour 5 and 65 of colour 6. The last run puts 10 pixels of colour 9 on
  // the row above.
  const unsigned char runs[] = {5, 255, 6, 65, 9, 10};
  std::fwrite(runs, 1, sizeof runs, f);
  std::fclose(f);
  g.Init(19, 1, name.c_str());
  std::remove(name.c_str());
  // The picture must be on the visible page and on the hidden one, so that later drawing continues
  // from what is shown.
  for (int page : {0, 1}) {
    EXPECT_EQ(kit::pixel(page, 0, 199), 5) << page;
    EXPECT_EQ(kit::pixel(page, 254, 199), 5) << page;
    EXPECT_EQ(kit::pixel(page, 255, 199), 6) << page;
    EXPECT_EQ(kit::pixel(page, 319, 199), 6) << page;
    EXPECT_EQ(kit::pixel(page, 9, 198), 9) << page;
    EXPECT_EQ(kit::pixel(page, 10, 198), 0) << page;
  }
}

TEST(Init, SecondInitSetsTheRequestedModeAfresh) {
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  g.Init(19, 1, nullptr);
  // Detection is off here, so the mode must change to 13 even though the adapter would get 19.
  g.Init(13, 0, nullptr);
  EXPECT_EQ(g.mode, 13);
  EXPECT_EQ(fg_getmode(), 13);
  EXPECT_EQ(fg_getpage(), 1);
  fg_setcolor(12);
  fg_rect(0, 7, 0, 7);
  // Pages 2 and 3 must be usable again after the change of mode, not just carry the right numbers.
  for (int page : {2, 3}) {
    fg_transfer(0, 7, 0, 7, 0, 7, g.hiddenPage, page);
    EXPECT_EQ(kit::pixel(page, 3, 3), 12) << "page " << page;
  }
}

// A death test matches its pattern against stderr only, so stdout is sent there as well. Flushing
// first keeps text already buffered out of the match.
void ToStderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

struct FatalCase {
  const char* what;
  kit::Adapter adapter;
  int mode;
  int autodetect;
};

TEST(Init, WithoutAModeOfFourPagesItIsFatal) {
  const FatalCase cases[] = {
      {"no adapter at all", kit::Adapter::none, 19, 1},
      {"the requested mode without four pages", kit::Adapter::cga, 19, 0},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.what);
    kit::reset();
    kit::set_adapter(c.adapter);
    // The statement runs in a child process, so its exit with code 10 does not end the test run.
    EXPECT_EXIT(
        {
          ToStderr();
          g.Init(c.mode, c.autodetect, nullptr);
        },
        ::testing::ExitedWithCode(10), "You do not have the required graphic adaptor for this program\\.");
  }
}

}  // namespace
