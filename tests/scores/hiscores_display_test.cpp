// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../e2e/e2e.h"
#include "display/dirty.h"
#include "display/graphic.h"
#include "input/input.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/video.h"
#include "menu/menu.h"
#include "scores/hiscores.h"

namespace {

// The screen as it is while the table's window waits for its first key.
e2e::Image shown;

// Serves as M_PreFunc, which the menu calls at every poll, so the window is already drawn at the
// first call. Later calls return early because the image is no longer empty; a new capture needs
// shown to be emptied first.
void capture_once() {
  if (!shown.pixels.empty()) return;
  shown.width = kit::kPageWidth;
  shown.height = kit::kPageHeight;
  shown.pixels.resize(static_cast<size_t>(kit::kPageWidth) * kit::kPageHeight);
  kit::page_rgb(g.visualPage, shown.pixels.data());
}

// The window of twelve lines, 30 characters wide, lies at column 4, row 6;
// its lines are drawn from column 5, the table's entries from row 9 on.
constexpr int kFirstEntryRow = 9;
constexpr int kTextColumn = 5;

class HiScoresDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    g.Init(19, 0, nullptr);
    InitDirtyPages();
    IO = InputControl();
    for (int i = 0; i < HiScores::kEntries; ++i) {
      Highs.scores[i] = 9000 - 1000 * i;
      std::snprintf(Highs.names[i].data(), Highs.names[i].size(), "Name %d", i + 1);
    }
    // Less than the second score, so the lines aren't in order: the window shows the table as it
    // stands. It also shows the padding to five digits.
    Highs.scores[0] = 1230;
    newEntry = 0;
    M_PreFunc = capture_once;
  }

  // The hook is a global and would otherwise go on capturing in later tests.
  void TearDown() override { M_PreFunc = nullptr; }

  // Shows the table and closes it again with the key given.
  void display(unsigned char key) {
    // Both steps come before Display: the empty image allows a new capture, and the waiting key is
    // what lets the call return.
    shown = e2e::Image();
    kit::key_typed(key, 0);
    Highs.Display();
  }

  // Reads 16 cells, as many as " 1) 01230 Name 1" has. Text in another colour reads as blanks, so
  // the colour tells whether the line is highlighted: 15 if it is, 0 if not.
  std::string entry(int j, int colour) const {
    return e2e::text_at(shown, kFirstEntryRow + j, kTextColumn, 16, e2e::colour(colour));
  }
};

TEST_F(HiScoresDisplayTest, ShowsPlaceScoreAndNameOnEveryLine) {
  display(27);
  // The 23 characters of the heading are centred in 30, which puts them 3 columns in.
  EXPECT_EQ(e2e::text_at(shown, 7, kTextColumn + 3, 23, e2e::colour(4)), "*** VORTELIX's BEST ***");
  EXPECT_EQ(entry(0, 15), " 1) 01230 Name 1");
  EXPECT_EQ(entry(1, 0), " 2) 08000 Name 2");
  // The tenth name is "Name 10", but its last digit is the 17th character and falls outside the
  // cells read.
  EXPECT_EQ(entry(9, 0).substr(0, 16), "10) 00000 Name 1");
}

TEST_F(HiScoresDisplayTest, OnlyTheNewEntryCanBeChosenAndItClosesTheWindow) {
  newEntry = 2;
  display(13);
  EXPECT_EQ(entry(2, 15), " 3) 07000 Name 3");
  for (int j : {0, 1, 3, 9}) EXPECT_EQ(entry(j, 15).find_first_not_of(' '), std::string::npos) << "line " << j;
  EXPECT_EQ(entry(0, 0), " 1) 01230 Name 1");
  // Display uses up the mark, so the next showing starts from first place again.
  EXPECT_EQ(newEntry, 0);
}

TEST_F(HiScoresDisplayTest, AfterANewEntryTheFirstPlaceIsChosenAgain) {
  newEntry = 2;
  display(13);
  display(13);
  EXPECT_EQ(entry(0, 15), " 1) 01230 Name 1");
  EXPECT_EQ(entry(2, 0), " 3) 07000 Name 3");
}

TEST_F(HiScoresDisplayTest, TheScreenUnderTheWindowComesBack) {
  fg_setcolor(9);
  fg_rect(0, 319, 0, 199);
  fg_copypage(g.hiddenPage, g.visualPage);
  display(27);
  // Heights 60 and 120 were under the window, 0 and 199 outside it.
  for (int y : {0, 60, 120, 199}) EXPECT_EQ(kit::pixel(g.visualPage, 160, y), 9);
}

}  // namespace
