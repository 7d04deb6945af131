// SPDX-License-Identifier: GPL-2.0-or-later
#include "menu/msgbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "kit/keyboard.h"
#include "menu_fixture.h"

namespace {

// Checks message boxes and the name entry by their rectangle, their text cells and what they leave
// behind on both pages. msg_box draws and returns, so its tests look at the page directly and then
// call msg_clear. msg_input blocks until Enter or Esc, so its keys are scheduled with TypeLater
// first and arrive through refresh listeners while it runs. Every box saves the screen and the
// outer rectangle, which msg_clear gives back, so each test pairs the two calls.
class MessageBox : public MenuFixture {
 protected:
  // Types the keys one per refresh, starting a few refreshes from now, so
  // that they arrive while msg_input runs.
  using Keys = std::vector<std::pair<unsigned char, unsigned char>>;

  // Refresh start + i types keys[i]: the first key comes five refreshes from now and later ones
  // follow singly. The listener owns a copy of the keys, since the caller's list may be gone by
  // then. Call it before msg_input, which would otherwise wait for keys without end.
  void TypeLater(const Keys& keys) {
    const int64_t start = kit::current_refresh() + 5;
    typing_.push_back(kit::add_refresh_listener([keys, start](int64_t refresh) {
      const int64_t i = refresh - start;
      if (i >= 0 && i < static_cast<int64_t>(keys.size()))
        kit::key_typed(keys[static_cast<size_t>(i)].first, keys[static_cast<size_t>(i)].second);
    }));
  }

  // For plain text: every character is sent with aux 0, and a '\r' at the end is Enter.
  void TypeLater(const std::string& text) {
    Keys keys;
    for (char c : text) keys.emplace_back(static_cast<unsigned char>(c), 0);
    TypeLater(keys);
  }

  // Keeps the listeners beyond TypeLater's return. Those of earlier calls do no harm, as their
  // index has run past the end of their keys.
  std::vector<kit::RefreshHandle> typing_;
};

// Fourteen characters plus two margin cells are 16 of 40 columns, from column 12, pixel 96; one
// line plus two margin rows start at row 11, pixel 88. The frame adds 5 pixels outwards, giving 91
// and 83.
TEST_F(MessageBox, PausedPanelIsCentredWithTheLineInBlack) {
  msg_box("*** Paused ***", nullptr);
  EXPECT_EQ(M_x, 91);
  EXPECT_EQ(M_x2, 228);
  EXPECT_EQ(M_y, 83);
  EXPECT_EQ(M_y2, 116);

  const int v = g.visualPage;
  EXPECT_EQ(kit::pixel(v, 91, 83), kWhite);
  EXPECT_EQ(kit::pixel(v, 228, 116), kDarkGrey);
  EXPECT_EQ(kit::pixel(v, 96, 88), kFace);
  EXPECT_EQ(kit::pixel(v, 223, 111), kFace);
  EXPECT_EQ(kit::pixel(v, 90, 100), 0);
  EXPECT_EQ(kit::pixel(v, 229, 100), 0);
  // Row 12 from column 13 to 26, nothing else in black.
  EXPECT_GT(CountCells(v, 12, 13, 13, kBlack), 0);
  EXPECT_GT(CountCells(v, 12, 26, 26, kBlack), 0);
  // Black inside the whole frame must equal black in the line's own cells, so there is no stray
  // text or shadow.
  const int inLine = CountCells(v, 12, 13, 26, kBlack);
  EXPECT_EQ(Count(v, 91, 228, 83, 116, kBlack), inLine);
  msg_clear();
}

// "Game Over" has 9 characters against 14, so of the 5 spare cells 2 go to the left and 3 to the
// right: it covers columns 15 to 23.
TEST_F(MessageBox, EveryLineIsCentredWithinTheLongest) {
  msg_box("*** Paused ***", "", "Game Over", nullptr);
  EXPECT_EQ(M_y, 75);
  EXPECT_EQ(M_y2, 124);
  const int v = g.visualPage;
  EXPECT_GT(CountCells(v, 11, 13, 13, kBlack), 0);
  EXPECT_EQ(CountCells(v, 12, 12, 27, kBlack), 0);
  EXPECT_EQ(CountCells(v, 13, 12, 14, kBlack), 0);
  EXPECT_GT(CountCells(v, 13, 15, 15, kBlack), 0);
  EXPECT_GT(CountCells(v, 13, 23, 23, kBlack), 0);
  EXPECT_EQ(CountCells(v, 13, 24, 27, kBlack), 0);
  msg_clear();
}

TEST_F(MessageBox, ClearPutsBackTheScreenAndTheOuterRectangle) {
  PaintBackdrop();
  const auto hidden = Snapshot(g.hiddenPage);
  const auto visual = Snapshot(g.visualPage);
  M_x = 11;
  M_x2 = 22;
  M_y = 33;
  M_y2 = 44;

  msg_box("*** READY! ***", "Player 1", "Level 3", nullptr);
  EXPECT_NE(Snapshot(g.visualPage), visual);
  msg_clear();
  EXPECT_EQ(Snapshot(g.hiddenPage), hidden);
  EXPECT_EQ(Snapshot(g.visualPage), visual);
  EXPECT_EQ(M_x, 11);
  EXPECT_EQ(M_x2, 22);
  EXPECT_EQ(M_y, 33);
  EXPECT_EQ(M_y2, 44);
  // The box's saved area has been released as well, not merely copied back.
  EXPECT_EQ(areaCount, 0);
}

TEST_F(MessageBox, MoreThanNineteenLinesKeepsTheFirstNineteen) {
  msg_box("L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10", "L11", "L12",
          "L13", "L14", "L15", "L16", "L17", "L18", "L19", "L20", "L21", "L22", "L23", "Line 24",
          "Line 25", nullptr);
  // 19 lines and two margin rows: rows 2 to 22, three cells wide.
  EXPECT_EQ(M_y, 11);
  EXPECT_EQ(M_y2, 188);
  EXPECT_EQ(M_x, 139);
  EXPECT_EQ(M_x2, 188);
  const int v = g.visualPage;
  EXPECT_GT(CountCells(v, 3, 19, 21, kBlack), 0);
  EXPECT_GT(CountCells(v, 21, 19, 21, kBlack), 0);
  EXPECT_EQ(CountCells(v, 22, 18, 22, kBlack), 0);
  msg_clear();
}

TEST_F(MessageBox, NameEntryLayout) {
  char name[21] = "";
  struct Seen {
    int16_t x, x2, y, y2;
    int promptBefore, promptFirst, promptLast, blankRow, marker, afterMarker, cursor;
  } seen{};
  auto watching = kit::add_refresh_listener([&](int64_t refresh) {
    // Refresh 3 is after the box has been drawn and before Enter, which comes at least five
    // refreshes after it was scheduled.
    if (refresh != 3) return;
    const int v = g.visualPage;
    seen = {M_x,
            M_x2,
            M_y,
            M_y2,
            CountCells(v, 11, 0, 7, kRed),
            CountCells(v, 11, 8, 8, kRed),
            CountCells(v, 11, 31, 31, kRed),
            CountCells(v, 12, 7, 32, kBlack) + CountCells(v, 12, 7, 32, kWhite),
            CountCells(v, 13, 8, 8, kWhite),
            CountCells(v, 13, 9, 9, kWhite),
            Count(v, 80, 80, 104, 111, kWhite)};
  });
  // Enter alone, so that the call ends with the text untouched.
  TypeLater(Keys{{13, 0}});
  msg_input("Great!! Enter your name!", name, 20, 0);

  // The prompt's 24 characters plus two margins make 26 cells, columns 7 to 32, pixels 56 to 263
  // before the frame. Prompt, blank row and entry line stand on rows 11 to 13.
  EXPECT_EQ(seen.x, 51);
  EXPECT_EQ(seen.x2, 268);
  EXPECT_EQ(seen.y, 75);
  EXPECT_EQ(seen.y2, 124);
  EXPECT_EQ(seen.promptBefore, 0);
  EXPECT_GT(seen.promptFirst, 0);
  EXPECT_GT(seen.promptLast, 0);
  EXPECT_EQ(seen.blankRow, 0);
  EXPECT_GT(seen.marker, 0);
  EXPECT_EQ(seen.afterMarker, 0);
  // The insert cursor at the start of the empty text, column 10.
  EXPECT_EQ(seen.cursor, 8);
  EXPECT_STREQ(name, "");
  msg_clear();
}

struct EntryCase {
  const char* what;
  const char* before;
  std::vector<std::pair<unsigned char, unsigned char>> keys;
  const char* after;
};

// The cursor starts behind the existing text. In the second case "Bob" becomes "Bo", "Box" and
// "yBox" before Esc throws it all away. In the third, two steps left put 'r' after the B, and End
// takes the cursor behind "Brob" for the '!'.
TEST_F(MessageBox, NameEntryEndsWithEnterOrEscAndEditsWithTheCursorKeys) {
  std::vector<std::pair<unsigned char, unsigned char>> typed;
  for (char c : std::string("Alexandra Montgomery-Smith\r")) typed.emplace_back(static_cast<unsigned char>(c), 0);
  const EntryCase cases[] = {
      {"Enter gives the typed text up to twenty", "", typed, "Alexandra Montgomery"},
      {"Esc gives back the text as it was", "Bob", {{8, 0}, {'x', 0}, {0, 71}, {'y', 0}, {27, 0}}, "Bob"},
      {"left, left, insert, End, append", "Bob", {{0, 75}, {0, 75}, {'r', 0}, {0, 79}, {'!', 0}, {13, 0}}, "Brob!"},
  };
  for (const EntryCase& c : cases) {
    // Twenty characters and the terminating zero; the limit of 20 given to msg_input doesn't count
    // the zero.
    char name[21];
    std::strcpy(name, c.before);
    TypeLater(c.keys);
    msg_input("Great!! Enter your name!", name, 20, 0);
    EXPECT_STREQ(name, c.after) << c.what;
    msg_clear();
  }
}

TEST_F(MessageBox, ClearAfterNameEntryPutsBackTheScreen) {
  PaintBackdrop();
  const auto hidden = Snapshot(g.hiddenPage);
  const auto visual = Snapshot(g.visualPage);
  char name[21] = "";
  TypeLater("Ann\r");
  msg_input("Great!! Enter your name!", name, 20, 0);
  EXPECT_STREQ(name, "Ann");
  msg_clear();
  EXPECT_EQ(Snapshot(g.hiddenPage), hidden);
  EXPECT_EQ(Snapshot(g.visualPage), visual);
  // The zeros that the fixture set before the box was opened.
  EXPECT_EQ(M_x, 0);
  EXPECT_EQ(M_y2, 0);
}

}  // namespace
