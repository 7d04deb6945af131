// SPDX-License-Identifier: GPL-2.0-or-later
#include "menu/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/clock.h"
#include "kit/joystick.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "menu/items.h"
#include "menu_fixture.h"

namespace {

// Drives a real Menu through simulated keys, mouse, gamepad and clock, and checks its fields, its
// hooks and the pixels it leaves on the two pages. A typical test opens the nine-item menu, queues
// one input and calls Event once, so each expectation describes a single poll. Where Event blocks,
// as during a flash, a held button or a sub-menu, a refresh listener set up beforehand supplies
// the next input or takes samples. Items are referred to by their index in the order of adding,
// and item i stands on text row 8 + i. The last tests use bare Menu objects without a screen.
constexpr unsigned char kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                        kDown = 80, kPgDn = 81, kDel = 83;

// Length of one timer tick, a full 16-bit count of 65536 at kPitHz. The LL suffix makes the
// product 64-bit; 65536 times a billion would not fit in an int.
constexpr int64_t kTickNs = 65536LL * 1'000'000'000 / kit::kPitHz;

// Shared log of actions and hooks. Plain function pointers and captureless lambdas can't carry a
// test's state, so they write here, and SetUp empties it.
std::vector<std::string> calls;

// Returns 0, the code for which HandleStateTest expects no redraw and a menu that stays open.
int record_action(unsigned char, unsigned char) {
  calls.push_back("action");
  return 0;
}

// The nine-item menu: title, spacer, four commands, spacer, two commands.
class NineItemMenu : public MenuFixture {
 protected:
  Title title{"Game Options", 20};
  // Added twice, as items 1 and 6: an item holds no position of its own, so one object can fill
  // several places.
  Blank spacer;
  FunctionOption newGame{"New Game", record_action};
  // Has no items in this fixture; SubMenu fills it before running it.
  Menu sub;
  MenuOption sound{"Sound", &sub};
  MenuItem speed{"speed"};
  MenuItem options{"Options"};
  MenuItem scores{"High Scores"};
  Exit exitItem{"Exit"};
  Menu menu;

  void SetUp() override {
    MenuFixture::SetUp();
    calls.clear();
    // This order fixes the indexes used throughout: 2 New Game, 3 Sound, 4 speed, 5 Options, 7
    // High Scores, 8 Exit. Items 0, 1 and 6 can't be selected.
    for (MenuItem* item : std::vector<MenuItem*>{&title, &spacer, &newGame, &sound, &speed,
                                                 &options, &spacer, &scores, &exitItem})
      menu.Add(item);
  }

  void Open() {
    menu.Init(1);
    menu.Draw();
  }

  // Queues the key before the poll, so this one call of Event finds it. Cursor keys come as key 0
  // with their code in aux, letters as key with aux 0.
  void Press(unsigned char key, unsigned char aux) {
    kit::key_typed(key, aux);
    menu.Event();
  }
};

// Width 20 plus a margin cell on either side is 22 of 40 columns, so the panel starts at column
// (40 - 22) / 2 = 9. Nine items plus two margin rows are 11 of 25 rows, so it starts at row 7. In
// pixels that is 72 to 247 and 56 to 143, and the frame lies 5 pixels further out on every side.
TEST_F(NineItemMenu, LayoutIsCentredOnTheTextGrid) {
  Open();
  EXPECT_EQ(menu.maxWidth, 20);
  EXPECT_EQ(menu.rows, 11);
  EXPECT_EQ(menu.col, 9);
  EXPECT_EQ(menu.row, 7);
  EXPECT_EQ(menu.itemLeft, 72);
  EXPECT_EQ(menu.itemRight, 247);
  EXPECT_EQ(menu.itemTop, 56);
  EXPECT_EQ(menu.itemBottom, 143);
  EXPECT_EQ(menu.frameLeft, 67);
  EXPECT_EQ(menu.frameRight, 252);
  EXPECT_EQ(menu.frameTop, 51);
  EXPECT_EQ(menu.frameBottom, 148);
  EXPECT_EQ(M_x, 67);
  EXPECT_EQ(M_x2, 252);
  EXPECT_EQ(M_y, 51);
  EXPECT_EQ(M_y2, 148);
  EXPECT_EQ(menu.current, 2);
  EXPECT_EQ(menu.done, 0);
}

TEST_F(NineItemMenu, PanelAndItemsReachTheVisualPage) {
  Open();
  const int v = g.visualPage;
  // Raised outer edge, sunken ring two pixels in, face inside.
  EXPECT_EQ(kit::pixel(v, 67, 51), kWhite);
  EXPECT_EQ(kit::pixel(v, 67, 100), kWhite);
  EXPECT_EQ(kit::pixel(v, 252, 51), kWhite);
  // The light falls from the top left: the right and bottom edges are dark while the top edge
  // stays white up to its last pixel. The sunken ring at 69 and 250 has the two shades swapped.
  EXPECT_EQ(kit::pixel(v, 252, 100), kDarkGrey);
  EXPECT_EQ(kit::pixel(v, 160, 148), kDarkGrey);
  EXPECT_EQ(kit::pixel(v, 69, 100), kDarkGrey);
  EXPECT_EQ(kit::pixel(v, 250, 100), kWhite);
  EXPECT_EQ(kit::pixel(v, 72, 56), kFace);
  // One pixel outside the frame on either side the page still has colour 0 from the reset.
  EXPECT_EQ(kit::pixel(v, 66, 100), 0);
  EXPECT_EQ(kit::pixel(v, 253, 100), 0);

  // The title on row 8, red, after 4 blanks from column 10.
  EXPECT_EQ(CountCells(v, 8, 10, 13, kRed), 0);
  EXPECT_GT(CountCells(v, 8, 14, 25, kRed), 0);
  // The highlighted "New Game" on row 10 in white, the others black.
  EXPECT_GT(CountCells(v, 10, 10, 17, kWhite), 0);
  // Column 9 is the margin cell, so highlighting colours the text and not the whole row.
  EXPECT_EQ(CountCells(v, 10, 9, 9, kWhite), 0);
  EXPECT_EQ(CountCells(v, 10, 10, 17, kBlack), 0);
  for (int row : {11, 12, 13, 15, 16}) {
    EXPECT_GT(CountCells(v, row, 10, 10, kBlack), 0) << "row " << row;
    EXPECT_EQ(CountCells(v, row, 9, 9, kBlack), 0) << "row " << row;
  }
  // Rows 9 and 14 are the two spacers, items 1 and 6.
  for (int row : {9, 14}) EXPECT_EQ(CountCells(v, row, 10, 29, kBlack), 0) << "row " << row;
  EXPECT_EQ(CountCells(v, 17, 9, 30, kBlack), 0);
}

// Down, End, PgDn and Right all go one item forward, and Up, PgUp, Home and Left one back; Home
// and End don't jump to the ends. From 2, Up passes the spacer and the title and wraps to 8, and
// from 5, Right skips spacer 6 and lands on 7.
TEST_F(NineItemMenu, NavigationKeysMoveByOneSelectableItemAndWrap) {
  Open();
  struct Step {
    unsigned char aux;
    int current;
  };
  const Step steps[] = {{kUp, 8},   {kDown, 2}, {kDown, 3}, {kEnd, 4},  {kPgDn, 5},
                        {kRight, 7}, {kDown, 8}, {kDown, 2}, {kPgUp, 8}, {kHome, 7},
                        {kLeft, 5}, {kUp, 4}};
  for (const Step& s : steps) {
    Press(0, s.aux);
    EXPECT_EQ(menu.current, s.current) << "aux " << int(s.aux);
    EXPECT_EQ(menu.done, 0);
  }
}

// The search starts after the current item, ignores case and wraps, so repeated S alternates
// between 3 and 4. E on Exit comes round to itself, and a letter without an item leaves the
// highlight alone. Del has no character, but its code 83 is also that of 'S', and from 7 it lands
// on 3 just as S would.
TEST_F(NineItemMenu, FirstLettersJumpAndWalkThroughSameLetterItems) {
  Open();
  struct Step {
    unsigned char key, aux;
    int current;
  };
  const Step steps[] = {{'s', 0, 3}, {'S', 0, 4}, {'s', 0, 3}, {'e', 0, 8}, {'E', 0, 8},
                        {'q', 0, 8}, {'h', 0, 7}, {0, kDel, 3}, {'1', 0, 3}};
  for (const Step& s : steps) {
    Press(s.key, s.aux);
    EXPECT_EQ(menu.current, s.current) << "key " << int(s.key) << " aux " << int(s.aux);
  }
}

TEST_F(NineItemMenu, HighlightFollowsTheLetterOnScreen) {
  Open();
  Press('o', 0);
  const int v = g.visualPage;
  EXPECT_GT(CountCells(v, 13, 10, 16, kWhite), 0);
  EXPECT_EQ(CountCells(v, 10, 10, 17, kWhite), 0);
  EXPECT_GT(CountCells(v, 10, 10, 17, kBlack), 0);
}

TEST_F(NineItemMenu, EscLeavesTheMenu) {
  Open();
  Press(27, 0);
  EXPECT_EQ(menu.done, 1);
}

TEST_F(NineItemMenu, ExitItemLeavesTheMenu) {
  Open();
  Press(0, kUp);
  Press(13, 0);
  EXPECT_EQ(menu.done, 1);
}

// An idle poll must leave key and aux at 0 and draw nothing; comparing the whole page catches even
// a stray pixel.
TEST_F(NineItemMenu, NothingPressedChangesNothing) {
  Open();
  const auto before = Snapshot(g.visualPage);
  menu.Event();
  EXPECT_EQ(menu.key, 0);
  EXPECT_EQ(menu.aux, 0);
  EXPECT_EQ(menu.current, 2);
  EXPECT_EQ(Snapshot(g.visualPage), before);
}

TEST_F(NineItemMenu, EnterRunsTheHooksAroundTheAction) {
  // Set after the item was added and still effective, because the menu works on the item itself
  // and not on a copy.
  newGame.preAction = [] { calls.push_back("pre"); };
  newGame.postAction = [] { calls.push_back("post"); };
  Open();
  Press(13, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"pre", "action", "post"}));
  EXPECT_EQ(menu.key, 13);
  EXPECT_EQ(menu.done, 0);
}

// Four entries for two polls, one idle and one with a key: the hooks run once per Event whatever
// arrives, and neither Init nor Draw calls them.
TEST_F(NineItemMenu, HooksRunOnEveryPoll) {
  M_PreFunc = [] { calls.push_back("M_PreFunc"); };
  M_PostFunc = [] { calls.push_back("M_PostFunc"); };
  Open();
  menu.Event();
  Press(0, kDown);
  EXPECT_EQ(calls, (std::vector<std::string>{"M_PreFunc", "M_PostFunc", "M_PreFunc",
                                             "M_PostFunc"}));
}

struct HeldCase {
  const char* what;
  // A function pointer, so the lambdas that fill it must not capture anything.
  void (*hold)(bool down);
};

TEST_F(NineItemMenu, AClickOrAGamepadButtonActsOnceHoweverLongItIsHeld) {
  const HeldCase cases[] = {
      {"mouse button", [](bool down) { kit::mouse_button(1, down); }},
      {"gamepad button", [](bool down) { kit::joystick_buttons(down ? 1 : 0); }},
  };
  kit::set_joystick_present(true);
  Open();
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    c.hold(true);
    const int64_t pressed = kit::current_refresh();
    void (*hold)(bool) = c.hold;
    // Lets go 50 refreshes after the press. Event has to wait for that release, or the button
    // would still be down at the next poll and act again.
    auto listening = kit::add_refresh_listener([pressed, hold](int64_t refresh) {
      if (refresh == pressed + 50) hold(false);
    });
    menu.Event();
    EXPECT_GE(kit::current_refresh(), pressed + 50);
    // Further polls after the release must find nothing left over from the same press.
    for (int i = 0; i < 5; i++) menu.Event();
    EXPECT_EQ(calls, std::vector<std::string>{"action"});
  }
}

struct TapCase {
  const char* what;
  int x, y;
  // The expected highlight, which stays at 2 when the tap hits nothing selectable.
  int current;
  std::vector<std::string> calls;
  int done;
};

// A tap is the left button held for a few refreshes, aimed at a pixel.
TEST_F(NineItemMenu, ATapChoosesTheItemItLandsOnAndNothingElsewhere) {
  const TapCase cases[] = {
      {"on the highlighted item", 100, 83, 2, {"action"}, 0},
      {"on another item", 240, 96, 4, {}, 0},
      {"on Exit", 72, 135, 8, {}, 1},
      {"on the title", 160, 66, 2, {}, 0},
      {"on a spacer", 160, 115, 2, {}, 0},
      {"beside the items", 70, 99, 2, {}, 0},
      {"in the panel's margin", 160, 60, 2, {}, 0},
      {"off the page", -1, 200, 2, {}, 0},
  };
  // Rows follow from y / 8: 83 gives row 10, item 2; 96 gives row 12, item 4; 135 gives row 16,
  // item 8. The point 70, 99 is on row 12 too, but left of itemLeft at 72. Every case opens the
  // menu afresh and erases it, so highlight and saved area don't carry over.
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    calls.clear();
    kit::mouse_tap(c.x, c.y);
    kit::mouse_button(1, true);
    const int64_t pressed = kit::current_refresh();
    // The button comes up four refreshes later, while Event is running; nothing else in the loop
    // would release it.
    auto lifting = kit::add_refresh_listener([pressed](int64_t refresh) {
      if (refresh == pressed + 4) kit::mouse_button(1, false);
    });
    menu.Event();
    EXPECT_EQ(menu.current, c.current);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(menu.done, c.done);
    // Looks at the row highlighted at the start and the row expected at the end: white may appear
    // only in the latter. For item 2 the pixel rows are 80 to 87.
    for (int index : {2, c.current}) {
      bool white = false;
      for (int y = 8 * (8 + index); y < 8 * (9 + index); ++y) {
        for (int x = menu.itemLeft; x <= menu.itemRight; ++x) white = white || kit::pixel(g.visualPage, x, y) == 15;
      }
      EXPECT_EQ(white, index == c.current) << "item " << index << " on the screen";
    }
    menu.Erase();
  }
}

// Five units of vertical motion make exactly one step, and the same distance back undoes it.
TEST_F(NineItemMenu, MouseMovementMovesTheHighlight) {
  Open();
  kit::mouse_motion(0, 5);
  menu.Event();
  EXPECT_EQ(menu.current, 3);
  kit::mouse_motion(0, -5);
  menu.Event();
  EXPECT_EQ(menu.current, 2);
}

TEST_F(NineItemMenu, AMoveFlashesBothItemsDarkGreyForTwoTicks) {
  Open();
  struct Sample {
    int16_t flash;
    int oldWhite, oldGrey, newWhite, newGrey;
  };
  std::vector<Sample> samples;
  // Samples at every refresh while Press is still inside Event, since the grey state is over by
  // the time the call returns. Columns 10 to 17 of row 10 hold "New Game", 10 to 14 of row 11
  // "Sound".
  auto listening = kit::add_refresh_listener([&](int64_t) {
    const int v = g.visualPage;
    samples.push_back({flash, CountCells(v, 10, 10, 17, kWhite), CountCells(v, 10, 10, 17, kDarkGrey),
                       CountCells(v, 11, 10, 14, kWhite), CountCells(v, 11, 10, 14, kDarkGrey)});
  });
  const int64_t start = kit::now_ns();
  Press(0, kDown);
  const int64_t elapsed = kit::now_ns() - start;
  // The wait counts whole ticks, and a bound of one tick above it leaves room for starting in the
  // middle of one.
  EXPECT_GE(elapsed, 2 * kTickNs);
  EXPECT_LT(elapsed, 3 * kTickNs);
  EXPECT_EQ(flash, 0);

  int flashing = 0;
  for (const Sample& s : samples) {
    if (!s.flash) continue;
    flashing++;
    EXPECT_EQ(s.oldWhite + s.newWhite, 0);
    EXPECT_GT(s.oldGrey, 0);
    EXPECT_GT(s.newGrey, 0);
  }
  // Without this the loop above would also pass if no sample had caught the flash.
  EXPECT_GT(flashing, 0);
  const int v = g.visualPage;
  EXPECT_GT(CountCells(v, 11, 10, 14, kWhite), 0);
  EXPECT_EQ(CountCells(v, 11, 10, 14, kDarkGrey), 0);
  EXPECT_GT(CountCells(v, 10, 10, 17, kBlack), 0);
  EXPECT_EQ(CountCells(v, 10, 10, 17, kDarkGrey), 0);
}

TEST_F(NineItemMenu, EraseRestoresTheScreenAndTheOuterRectangle) {
  PaintBackdrop();
  const auto hidden = Snapshot(g.hiddenPage);
  const auto visual = Snapshot(g.visualPage);
  // Recognisable values for the rectangle outside the menu: Open replaces them with its frame, and
  // Erase must bring back exactly these.
  M_x = 1;
  M_x2 = 2;
  M_y = 3;
  M_y2 = 4;
  Open();
  Press(0, kDown);
  menu.Erase();
  EXPECT_EQ(Snapshot(g.hiddenPage), hidden);
  EXPECT_EQ(Snapshot(g.visualPage), visual);
  EXPECT_EQ(M_x, 1);
  EXPECT_EQ(M_x2, 2);
  EXPECT_EQ(M_y, 3);
  EXPECT_EQ(M_y2, 4);
}

// Init chooses the highlight again, so the 8 reached before closing is not remembered.
TEST_F(NineItemMenu, ReopeningStartsFromTheFirstSelectableItem) {
  Open();
  Press(0, kUp);
  menu.Erase();
  Open();
  EXPECT_EQ(menu.current, 2);
  menu.Erase();
}

// Each code with a mark painted on the current item's row and on the title
// row: which marks survive tells what was redrawn.
struct StateCase {
  int16_t state;
  int16_t done;
  int16_t active;
  bool rowRedrawn;
  bool menuRedrawn;
  // Whether the visual page equals the hidden one inside the frame afterwards, that is, whether
  // the panel was copied across.
  bool panelShown;
};

// NineItemMenu already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HandleStateTest : public NineItemMenu, public ::testing::WithParamInterface<StateCase> {};

TEST_P(HandleStateTest, CarriesOutTheAnswer) {
  const StateCase c = GetParam();
  Open();
  // Starts at the opposite of what codes 4 and 5 set, so that each change shows.
  newGame.active = c.state == 5;
  constexpr int kMark = 12;
  // The marks lie in column 30, the right margin cell, beside the text on rows 10 and 8. They go
  // to the hidden page only, so the two pages differ until something copies the panel. With code 2
  // the title's mark survives, yet the pages agree, which proves the copy.
  fg_setcolor(kMark);
  fg_rect(240, 243, 80, 87);
  fg_rect(240, 243, 64, 71);

  menu.state = c.state;
  menu.HandleState();
  EXPECT_EQ(menu.done, c.done);
  EXPECT_EQ(newGame.active, c.active);
  const int h = g.hiddenPage;
  EXPECT_EQ(Count(h, 240, 243, 80, 87, kMark) == 0, c.rowRedrawn);
  EXPECT_EQ(Count(h, 240, 243, 64, 71, kMark) == 0, c.menuRedrawn);
  const int v = g.visualPage;
  bool same = true;
  for (int y = menu.frameTop; y <= menu.frameBottom; y++)
    for (int x = menu.frameLeft; x <= menu.frameRight; x++)
      same = same && kit::pixel(v, x, y) == kit::pixel(h, x, y);
  EXPECT_EQ(same, c.panelShown);
}

INSTANTIATE_TEST_SUITE_P(Codes, HandleStateTest,
                         ::testing::Values(StateCase{0, 0, 0, false, false, false},
                                           StateCase{1, 1, 0, false, false, false},
                                           StateCase{2, 0, 0, true, false, true},
                                           StateCase{3, 0, 0, true, true, true},
                                           StateCase{4, 0, 1, true, false, true},
                                           StateCase{5, 0, 0, true, false, true},
                                           StateCase{6, 0, 0, false, false, false}));

// Fills the parent's sub-menu with six items: 2 is Beeps, 3 Tunes and 5 Exit. It uses the parent's
// spacer object again.
class SubMenu : public NineItemMenu {
 protected:
  Title subTitle{"Sound", 20};
  MenuItem beeps{"Beeps"};
  MenuItem tunes{"Tunes"};
  Exit subExit{"Exit"};

  void SetUp() override {
    NineItemMenu::SetUp();
    sub.Add(&subTitle);
    sub.Add(&spacer);
    sub.Add(&beeps);
    sub.Add(&tunes);
    sub.Add(&spacer);
    sub.Add(&subExit);
  }
};

TEST_F(SubMenu, RunsModallyAndGivesBackTheParentPanel) {
  PaintBackdrop();
  Open();
  Press(0, kDown);
  const auto hidden = Snapshot(g.hiddenPage);
  const auto visual = Snapshot(g.visualPage);

  // Once the sub-menu is up: down to "Tunes", then the Exit item.
  struct Seen {
    int16_t x, x2, y, y2;
  } seen{};
  // Must be in place before Enter is pressed, because that call returns only once the sub-menu has
  // closed. The rectangle is noted before the first key goes in, and the gaps of 100 refreshes
  // leave time for each flash to end.
  auto listening = kit::add_refresh_listener([&](int64_t refresh) {
    if (refresh == 100) {
      seen = {M_x, M_x2, M_y, M_y2};
      kit::key_typed(0, kDown);
    }
    if (refresh == 200) kit::key_typed('e', 0);
    if (refresh == 300) kit::key_typed(13, 0);
  });
  Press(13, 0);

  EXPECT_EQ(sub.done, 1);
  EXPECT_EQ(sub.current, 5);
  EXPECT_EQ(seen.x, sub.frameLeft);
  EXPECT_EQ(seen.x2, sub.frameRight);
  EXPECT_EQ(seen.y, sub.frameTop);
  EXPECT_EQ(seen.y2, sub.frameBottom);
  EXPECT_NE(sub.frameTop, menu.frameTop);

  EXPECT_EQ(M_x, 67);
  EXPECT_EQ(M_x2, 252);
  EXPECT_EQ(M_y, 51);
  EXPECT_EQ(M_y2, 148);
  EXPECT_EQ(menu.current, 3);
  EXPECT_EQ(menu.done, 0);
  EXPECT_EQ(Snapshot(g.hiddenPage), hidden);
  EXPECT_EQ(Snapshot(g.visualPage), visual);
  // The sub-menu's saved area is gone and the parent's own is still held, as the parent stays
  // open.
  EXPECT_EQ(areaCount, 1);
}

// Add returns the index given, or -1 when full, and switches the item on. The width is that of the
// widest item, here the 15 characters of "Somewhat longer"; a refused item leaves the count alone.
TEST(MenuAdd, RefusesThe25thItemAndSizesByTheWidestItem) {
  Menu menu;
  MenuItem shortItem("Go");
  MenuItem longItem("Somewhat longer");
  shortItem.enabled = 0;
  EXPECT_EQ(menu.Add(&shortItem), 0);
  EXPECT_EQ(shortItem.enabled, 1);
  EXPECT_EQ(menu.Add(&longItem), 1);
  EXPECT_EQ(menu.maxWidth, 15);
  for (int i = 2; i < Menu::kMaxItems; i++) EXPECT_EQ(menu.Add(&shortItem), i);
  EXPECT_EQ(menu.Add(&longItem), -1);
  EXPECT_EQ(menu.count, Menu::kMaxItems);
}

// A stale highlight of 3 is pulled back to 0, and the search ends although there is nothing to
// find.
TEST(MenuFindNext, EmptyMenuRestsOnZero) {
  Menu menu;
  menu.current = 3;
  EXPECT_EQ(menu.FindNext(1, 0), 0);
  EXPECT_EQ(menu.current, 0);
}

TEST(MenuFindNext, WithoutSelectableItemsTheHighlightStays) {
  Menu menu;
  Title title("Scores", 20);
  Text line("Nobody yet");
  menu.Add(&title);
  menu.Add(&line);
  menu.current = 1;
  EXPECT_EQ(menu.FindNext(1, 0), 1);
  // The letter matches "Nobody yet", but a Text line can't be selected, so the search still gives
  // up where it began.
  EXPECT_EQ(menu.FindNext(-1, 'N'), 1);
}

TEST(MenuFindNext, DisabledItemsAreSkipped) {
  Menu menu;
  MenuItem a("Alpha"), b("Beta"), c("Gamma");
  menu.Add(&a);
  menu.Add(&b);
  menu.Add(&c);
  // Has to follow Add, which sets enabled to 1.
  b.enabled = 0;
  menu.current = 0;
  EXPECT_EQ(menu.FindNext(1, 0), 2);
  EXPECT_EQ(menu.FindNext(1, 'b'), 2);
}

}  // namespace
