// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/mainmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/items.h"
#include "menu/menu.h"

namespace {

// Compares the menus that MenuSetup builds with tables of what each should hold. Menus hold
// pointers to items, so entries copies the label, width and selectable flag of each item into
// plain values, and expect_entries checks those against the expected list, position by position.
// MenuSetup has to run before the menus are read.
struct Entry {
  std::string label;
  int width;
  bool selectable;
};

std::vector<Entry> entries(const Menu& menu) {
  std::vector<Entry> out;
  for (int i = 0; i < menu.count; ++i) {
    // The menu holds pointers, and the same item may turn up at several positions.
    const MenuItem* item = menu.items[i];
    out.push_back({item->label, item->width, item->selectable != 0});
  }
  return out;
}

void expect_entries(const Menu& menu, const std::vector<Entry>& expected) {
  const std::vector<Entry> got = entries(menu);
  // A difference in length ends this helper before the loop could index past the shorter list. It
  // does not end the calling test, so the other menus are still checked.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // Reported by position, since the spacers have empty labels and could not be told apart by
    // text.
    EXPECT_EQ(got[i].label, expected[i].label) << "entry " << i;
    EXPECT_EQ(got[i].width, expected[i].width) << got[i].label;
    EXPECT_EQ(got[i].selectable, expected[i].selectable) << got[i].label;
  }
}

// The menus are filled once, as the program does at start-up.
TEST(MenuSetup, FillsTheThreeMenusInTheirOrder) {
  MenuSetup();
  // The width is a separate value, not always the label's length: "Players:" has 8 characters but
  // a width of 12. Headings and spacers cannot be selected.
  expect_entries(mMain, {{"*** VORTELIX ***", 20, false},
                         {"by the VORTELIX team", 20, false},
                         {"", 0, false},
                         {"New Game", 9, true},
                         {"Difficulty", 10, true},
                         {"Game Options", 12, true},
                         {"High Scores", 11, true},
                         {"Players:", 12, true},
                         {"Sound:", 7, true},
                         {"", 0, false},
                         {"Exit to DOS", 11, true}});
  expect_entries(mOptions, {{"Game Options", 20, false},
                            {"", 0, false},
                            {"Sticky Balls", 13, true},
                            {"Break-thru Bricks", 18, true},
                            {"Must Juggle Balls", 18, true},
                            {"Dissolve Bricks", 16, true},
                            {"Multiple Brick Hits", 20, true},
                            {"", 0, false},
                            {"Exit", 4, true}});
  expect_entries(mDifficulty, {{"Difficulty", 20, false},
                               {"", 0, false},
                               {"Player #1:", 17, true},
                               {"Player #2:", 17, true},
                               {"", 0, false},
                               {"Exit", 4, true}});
  // One spacer and one "Exit" serve every menu.
  EXPECT_EQ(mMain.items[2], mMain.items[9]);
  EXPECT_EQ(mMain.items[2], mOptions.items[1]);
  // These compare addresses, not contents. A change to a shared item made through one menu
  // therefore shows in the others.
  EXPECT_EQ(mOptions.items[8], mDifficulty.items[5]);
  // Equals the largest width among the entries, here that of the two headings.
  EXPECT_EQ(mMain.maxWidth, 20);
}

}  // namespace
