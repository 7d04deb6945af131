// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/host.h"
#include "kit/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/internal.h"
#include "kit/video.h"
#include "../scratch.h"

namespace {

// The game's colour fixes for the four-colour mode: (pattern, plain colour) per colour value.
constexpr int kCgaTable[16][2] = {
    {0x0000, 0}, {0x0211, 1}, {0x0233, 2}, {0x0055, 1}, {0x0055, 2}, {0x0233, 2}, {0x0277, 3}, {0x02FF, 3},
    {0x0233, 0}, {0x00AA, 1}, {0x0299, 2}, {0x02CC, 1}, {0x00AA, 2}, {0x02DD, 2}, {0x00DD, 2}, {0x02FF, 2},
};

// Writes small picture files, shows them with fg_dispfile on page 1 and counts or samples the
// pixels. It starts in mode 19; tests for another mode call start() again.
class Picture : public ::testing::Test {
 protected:
  void SetUp() override { start(kit::Adapter::vga, 19); }
  void TearDown() override {
    for (const std::string& path : paths_) std::remove(path.c_str());
  }

  static void start(kit::Adapter adapter, int mode) {
    kit::detail::reset_video();
    kit::set_adapter(adapter);
    fg_setmode(mode);
    ASSERT_EQ(fg_allocate(1), 0);
    fg_setpage(1);
  }

  std::string write(const std::vector<uint8_t>& bytes) {
    const std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The test name and a running number keep the files of different tests, and several files
    // within one test, apart. Each path is remembered for TearDown to delete.
    const std::string path = test::scratch_file("picture_" + test_name + "_" + std::to_string(files_++) + ".dat");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    paths_.push_back(path);
    return path;
  }

  // Draws the runs from the bottom-left corner, as the game does.
  int show(const std::vector<uint8_t>& bytes) {
    fg_move(0, fg_getmaxy());
    return fg_dispfile(write(bytes).c_str(), 320, 0);
  }

  static int count(uint8_t value) {
    int n = 0;
    // Adds 1 for each pixel on the whole of page 1 that equals value, so tests can also prove that
    // nothing else was painted.
    for (int i = 0; i < kit::kPageWidth * kit::kPageHeight; ++i) n += kit::page_pixels(1)[i] == value;
    return n;
  }

  int files_ = 0;
  std::vector<std::string> paths_;
};

TEST_F(Picture, ShortRunsLieSideBySideOnTheBottomRow) {
  std::vector<uint8_t> bytes;
  // A file is a list of pairs, colour then count. Here 32 runs of 10 fill the 320 pixels of row
  // 199 exactly, so the single pixel of 99 starts row 198 and 321 pixels are painted in all.
  for (int i = 0; i < 32; ++i) {
    bytes.push_back(static_cast<uint8_t>(i + 1));
    bytes.push_back(10);
  }
  bytes.push_back(99);
  bytes.push_back(1);
  EXPECT_EQ(show(bytes), 0);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(kit::pixel(1, 10 * i, 199), i + 1);
    EXPECT_EQ(kit::pixel(1, 10 * i + 9, 199), i + 1);
  }
  EXPECT_EQ(kit::pixel(1, 0, 198), 99);
  EXPECT_EQ(count(0), 320 * 200 - 321);
}

TEST_F(Picture, LongRunWrapsToTheRowAbove) {
  // A count is one byte, so 300 pixels of colour 0 take two runs. The 255 pixels of colour 5 then
  // split into 20 at the end of row 199 and 235 on row 198, ending at x = 234.
  EXPECT_EQ(show({0, 255, 0, 45, 5, 255}), 0);
  EXPECT_EQ(count(5), 255);
  EXPECT_EQ(kit::pixel(1, 299, 199), 0);
  EXPECT_EQ(kit::pixel(1, 300, 199), 5);
  EXPECT_EQ(kit::pixel(1, 319, 199), 5);
  EXPECT_EQ(kit::pixel(1, 0, 198), 5);
  EXPECT_EQ(kit::pixel(1, 234, 198), 5);
  EXPECT_EQ(kit::pixel(1, 235, 198), 0);
}

TEST_F(Picture, CountZeroPaintsNothingAndKeepsThePosition) {
  EXPECT_EQ(show({1, 3, 2, 0, 3, 2}), 0);
  EXPECT_EQ(kit::pixel(1, 2, 199), 1);
  EXPECT_EQ(kit::pixel(1, 3, 199), 3);
  EXPECT_EQ(kit::pixel(1, 4, 199), 3);
  EXPECT_EQ(count(2), 0);
}

TEST_F(Picture, StartsAtTheCursorAndLeavesItThere) {
  fg_move(100, 50);
  // With a width of 10, twelve pixels make one full row and two more on the row above, starting
  // again at the cursor's column and not at 0.
  EXPECT_EQ(fg_dispfile(write({7, 12}).c_str(), 10, 0), 0);
  EXPECT_EQ(kit::pixel(1, 100, 50), 7);
  EXPECT_EQ(kit::pixel(1, 109, 50), 7);
  EXPECT_EQ(kit::pixel(1, 100, 49), 7);
  EXPECT_EQ(kit::pixel(1, 101, 49), 7);
  EXPECT_EQ(kit::pixel(1, 102, 49), 0);
  EXPECT_EQ(count(7), 12);
  fg_text("", 0);
  fg_setcolor(9);
  // A line from the cursor to (100, 50) is a single pixel only if the cursor is still there.
  fg_draw(100, 50);
  EXPECT_EQ(count(9), 1);
  EXPECT_EQ(kit::pixel(1, 100, 50), 9);
}

TEST_F(Picture, RunsPastTheTopAreDroppedAndAnOddByteIgnored) {
  std::vector<uint8_t> bytes;
  // 300 runs of 255 are 76,500 pixels, more than the 64,000 of the page; the surplus is dropped.
  // The final 3 has no count and paints nothing.
  for (int i = 0; i < 300; ++i) {
    bytes.push_back(static_cast<uint8_t>(1 + i % 2));
    bytes.push_back(255);
  }
  bytes.push_back(3);
  EXPECT_EQ(show(bytes), 0);
  EXPECT_EQ(count(0), 0);
  EXPECT_EQ(count(3), 0);
  fg_erase();
  EXPECT_EQ(show({4, 2, 6}), 0);
  EXPECT_EQ(count(4), 2);
  EXPECT_EQ(kit::pixel(1, 1, 199), 4);
  EXPECT_EQ(count(6), 0);
}

TEST_F(Picture, RowsBeyondThePageEdgesAreClipped) {
  // The 200 pixels form ten rows of 20, from row 205 up to 196. Columns 310 to 319 and rows 196 to
  // 199 are on the page, which leaves 10 * 4.
  fg_move(310, 205);
  EXPECT_EQ(fg_dispfile(write({8, 200}).c_str(), 20, 0), 0);
  EXPECT_EQ(count(8), 10 * 4);
  EXPECT_EQ(kit::pixel(1, 310, 199), 8);
  EXPECT_EQ(kit::pixel(1, 319, 196), 8);
}

TEST_F(Picture, MissingFileOrDirectoryDrawsNothing) {
  fg_move(0, 199);
  EXPECT_EQ(fg_dispfile(test::scratch_file("no_such_picture.dat").c_str(), 320, 0), 1);
  EXPECT_EQ(fg_dispfile(std::filesystem::temp_directory_path().c_str(), 320, 0), 1);
  // An empty file still counts as shown and returns 0, unlike a missing file or a directory, which
  // return 1.
  EXPECT_EQ(show({}), 0);
  EXPECT_EQ(count(0), 320 * 200);
}

TEST_F(Picture, PairsMaySplitBetweenReads) {
  std::vector<uint8_t> page(kit::kPageWidth * kit::kPageHeight, 0);
  kit::picture::RunPainter painter(page.data(), 0, 199, 320);
  const uint8_t bytes[] = {3, 200, 4, 150, 5, 0, 6, 1};
  // Feeding single bytes parts every colour from its count, so the painter has to remember the
  // colour between calls. The runs of 200 and 150 end at x = 29 on row 198, the run of 0 moves
  // nothing, and the 6 lands at x = 30.
  for (uint8_t b : bytes) painter.feed(&b, 1);
  EXPECT_TRUE(painter.painted());
  EXPECT_EQ(page[199 * 320 + 199], 3);
  EXPECT_EQ(page[199 * 320 + 200], 4);
  EXPECT_EQ(page[198 * 320 + 29], 4);
  EXPECT_EQ(page[198 * 320 + 30], 6);
  EXPECT_EQ(page[198 * 320 + 31], 0);
}

TEST_F(Picture, ModeFourDithersWhileRectanglesArePlain) {
  start(kit::Adapter::cga, 4);
  fg_palette(2, 0);
  for (int j = 0; j < 16; ++j) {
    fg_pattern(j, kCgaTable[j][0]);
    fg_defcolor(j, kCgaTable[j][1]);
  }
  // 255 + 255 + 130 = 640 pixels, two full rows, on which colour 1 becomes a checkerboard of 0 and
  // 1.
  EXPECT_EQ(show({1, 255, 1, 255, 1, 130}), 0);
  for (int y = 198; y <= 199; ++y) {
    for (int x = 0; x < 320; ++x) EXPECT_EQ(kit::pixel(1, x, y), (x + y) % 2) << x << "," << y;
  }
  // Rectangles use the colour set by fg_defcolor instead of the pattern, so every pixel here is 1.
  fg_setcolor(1);
  fg_rect(0, 319, 0, 1);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(kit::pixel(1, x, 0), 1);
  // Colour 6 has the plain colour 3, but in a picture its pattern alternates 3 and 1.
  EXPECT_EQ(show({6, 4}), 0);
  EXPECT_EQ(kit::pixel(1, 0, 199), 3);
  EXPECT_EQ(kit::pixel(1, 1, 199), 1);
  EXPECT_EQ(kit::pixel(1, 2, 199), 3);
  EXPECT_EQ(kit::pixel(1, 3, 199), 1);
}

TEST_F(Picture, ModeFourDefaultPatternIsSolid) {
  start(kit::Adapter::cga, 4);
  // With no pattern set, colour 6 fills the 320 pixels of the row with 2, which is 6 % 4.
  EXPECT_EQ(show({6, 255, 6, 65}), 0);
  EXPECT_EQ(count(2), 320);
}

}  // namespace
