// SPDX-License-Identifier: GPL-2.0-or-later
#include "menu/items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/video.h"
#include "menu_fixture.h"

namespace {

// Checks the menu's items one kind at a time: their widths, the codes Action answers with, what
// Draw puts on the hidden page and how a text field edits its buffer. Action takes a key and, for
// extended keys, a zero key with the code in aux. Items work directly on the caller's variables,
// so the tests read results from those. The drawing tests wipe one text row, draw an item there
// and count coloured pixels cell by cell.
const char* const kDifficulties[] = {"Easy", "Normal", "Hard", "Argh!!"};

int16_t flagValue = 0;
int16_t choice = 0;
// Twenty characters, the limit given to the TextEdit below, and the closing zero byte.
char buffer[21] = "Bob";

// The sum shows that both arguments arrived: 1 and 2 must answer 3.
int pass_key_on(unsigned char key, unsigned char aux) { return key + aux; }

TEST(ItemWidths, FollowTheLabelAndTheKind) {
  struct Case {
    MenuItem* item;
    int width;
    int selectable;
  };
  MenuItem plain("New Game");
  Exit exitItem("Exit");
  Blank blank;
  Title title("Game Options", 20);
  Text text("Nobody yet");
  Centered centred("Go", 9);
  Flag flag("Start", &flagValue);
  CheckBox check("Sticky Balls", &flagValue);
  FunctionOption function("High Scores", pass_key_on);
  MenuOption option("Options", nullptr);
  Cycle cycle("Player #1:", 4, kDifficulties, &choice);
  TextEdit edit("Name:", buffer, 20, 0);
  // Title and Centered take the width they are given, and a text field counts its label alone.
  // Flag and CheckBox add one cell, 5 + 1 and 12 + 1. Cycle adds a blank and its longest value: 10
  // + 1 + 6 = 17.
  const Case cases[] = {{&plain, 8, 1},    {&exitItem, 4, 1},  {&blank, 0, 0},  {&title, 20, 0},
                        {&text, 10, 0},    {&centred, 9, 0},   {&flag, 6, 1},   {&check, 13, 1},
                        {&function, 11, 1}, {&option, 7, 1},   {&cycle, 17, 1}, {&edit, 5, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.item->width, c.width) << c.item->label;
    EXPECT_EQ(c.item->selectable, c.selectable) << c.item->label;
    EXPECT_EQ(c.item->active, 0);
    EXPECT_EQ(c.item->enabled, 1);
    EXPECT_EQ(c.item->preAction, nullptr);
    EXPECT_EQ(c.item->postAction, nullptr);
  }
  EXPECT_STREQ(blank.label, "");
}

TEST(ItemActions, AnswerTheirStateCodes) {
  MenuItem plain("Plain");
  Exit exitItem("Exit");
  Title title("Title", 20);
  FunctionOption function("Function", pass_key_on);
  EXPECT_EQ(plain.Action(13, 0), 0);
  EXPECT_EQ(title.Action(13, 0), 0);
  EXPECT_EQ(exitItem.Action(13, 0), 1);
  EXPECT_EQ(function.Action(1, 2), 3);
}

TEST(ItemActions, FlagTogglesOnEnterWithoutRedrawing) {
  int16_t value = 0;
  Flag flag("New Game", &value);
  EXPECT_EQ(flag.Action(13, 0), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(flag.Action('x', 0), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(flag.Action(13, 0), 0);
  EXPECT_EQ(value, 0);
}

TEST(ItemActions, CheckBoxTogglesOnEnterAndRedraws) {
  int16_t value = 0;
  CheckBox check("Sticky Balls", &value);
  EXPECT_EQ(check.Action(13, 0), 2);
  EXPECT_EQ(value, 1);
  // An extended key, not Enter: the value stays and the answer is 0, so no redraw is asked for.
  EXPECT_EQ(check.Action(0, 72), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(check.Action(13, 0), 2);
  EXPECT_EQ(value, 0);
}

TEST(ItemActions, CycleStepsThroughItsValuesAndWraps) {
  int16_t value = 0;
  Cycle cycle("Player #1:", 4, kDifficulties, &value);
  // Starting from 0, the fourth step wraps from the last value back to the first.
  for (int expected : {1, 2, 3, 0, 1}) {
    EXPECT_EQ(cycle.Action(13, 0), 2);
    EXPECT_EQ(value, expected);
  }
}

class ItemDrawing : public MenuFixture {
 protected:
  static constexpr int kRow = 5;
  static constexpr int kCol = 3;

  // Draws the item on a light-grey row of the hidden page, as the engine would.
  static void DrawAt(MenuItem& item, int colour) {
    fg_setpage(g.hiddenPage);
    fg_setcolor(kFace);
    // Wipes pixel rows 40 to 47 so that nothing from an earlier drawing is counted. The item's
    // colour is set afterwards, or it would be drawn in the background's.
    fg_rect(0, 319, 8 * kRow, 8 * kRow + 7);
    fg_setcolor(colour);
    fg_locate(kRow, kCol);
    item.Draw();
  }

  // Counts the pixels of one colour in a single character cell, with columns numbered from where
  // the item starts.
  static int Cell(int column, int colour) {
    return CountCells(g.hiddenPage, kRow, kCol + column, kCol + column, colour);
  }
};

TEST_F(ItemDrawing, TitleIsCentredInRedWithTruncatingDivision) {
  struct Case {
    const char* label;
    int blanks;
  };
  // The blanks are half the spare width, rounded down: (20 - 12) / 2 = 4 and (20 - 13) / 2 = 3.
  for (const Case c : {Case{"Game Options", 4}, Case{"Player Setup!", 3}}) {
    Title title(c.label, 20);
    DrawAt(title, kBlack);
    const int length = static_cast<int>(std::strlen(c.label));
    EXPECT_EQ(CountCells(g.hiddenPage, kRow, 0, kCol + c.blanks - 1, kRed), 0) << c.label;
    EXPECT_GT(Cell(c.blanks, kRed), 0) << c.label;
    EXPECT_GT(CountCells(g.hiddenPage, kRow, kCol + c.blanks, kCol + c.blanks + length - 1, kRed),
              0);
    EXPECT_EQ(CountCells(g.hiddenPage, kRow, kCol + c.blanks + length, 39, kRed), 0) << c.label;
    EXPECT_EQ(CountCells(g.hiddenPage, kRow, 0, 39, kBlack), 0);
  }
}

TEST_F(ItemDrawing, CenteringBlanksStopAtTwenty) {
  // Half the spare width would be (60 - 2) / 2 = 29 blanks, but they stop at 20, so the label
  // starts in cell 20.
  Centered wide("Hi", 60);
  DrawAt(wide, kWhite);
  EXPECT_EQ(CountCells(g.hiddenPage, kRow, 0, kCol + 19, kBlack), 0);
  EXPECT_GT(Cell(20, kBlack), 0);
}

TEST_F(ItemDrawing, TextAndCenteredLinesAreBlack) {
  Text text("Hello");
  DrawAt(text, kWhite);
  EXPECT_GT(Cell(0, kBlack), 0);
  EXPECT_EQ(CountCells(g.hiddenPage, kRow, 0, 39, kWhite), 0);

  // (14 - 9) / 2 gives 2 blanks. White is set before drawing to show that the item picks black
  // itself.
  Centered line("Game Over", 14);
  DrawAt(line, kWhite);
  EXPECT_EQ(CountCells(g.hiddenPage, kRow, 0, kCol + 1, kBlack), 0);
  EXPECT_GT(Cell(2, kBlack), 0);
}

TEST_F(ItemDrawing, CheckBoxShowsARedMarkInTheFourteenthCell) {
  int16_t value = 1;
  CheckBox check("Sticky Balls", &value);
  DrawAt(check, kBlack);
  EXPECT_GT(CountCells(g.hiddenPage, kRow, kCol, kCol + 11, kBlack), 0);
  // The label fills cells 0 to 11, cell 12 stays blank and the mark stands in cell 13, in red
  // whatever the current colour.
  EXPECT_EQ(Cell(12, kBlack) + Cell(12, kRed), 0);
  EXPECT_GT(Cell(13, kRed), 0);
  EXPECT_EQ(Cell(13, kBlack), 0);
  EXPECT_EQ(CountCells(g.hiddenPage, kRow, 0, kCol + 12, kRed), 0);

  value = 0;
  DrawAt(check, kBlack);
  EXPECT_EQ(CountCells(g.hiddenPage, kRow, 0, 39, kRed), 0);
}

TEST_F(ItemDrawing, CycleShowsTheChosenValueAfterABlank) {
  int16_t value = 2;
  Cycle cycle("Player #1:", 4, kDifficulties, &value);
  DrawAt(cycle, kBlack);
  const auto hard = Snapshot(g.hiddenPage);
  // A plain text line with the same words, drawn on the same wiped row, must give the same page
  // pixel for pixel. Value 2 selects Hard, as values count from 0.
  Text expected("Player #1: Hard");
  DrawAt(expected, kBlack);
  EXPECT_EQ(Snapshot(g.hiddenPage), hard);
}

class TextEditDrawing : public ItemDrawing {
 protected:
  char text[21] = "abc";
  // Must be declared after text: members are set up in order, and the constructor reads the buffer
  // to place the cursor at its end.
  TextEdit edit{"Name:", text, 20, 0};
  // "Name:", a blank, then the text: the cursor's cell at the end of "abc".
  static constexpr int kEndCell = kCol + 6 + 3;
};

TEST_F(TextEditDrawing, IdleItemShowsNoCursor) {
  DrawAt(edit, kWhite);
  EXPECT_GT(CountCells(g.hiddenPage, kRow, kCol + 6, kCol + 8, kWhite), 0);
  EXPECT_EQ(CountCells(g.hiddenPage, kRow, kEndCell, 39, kWhite), 0);
}

TEST_F(TextEditDrawing, InsertCursorIsAVerticalLineAtTheCellsLeftEdge) {
  edit.active = 1;
  DrawAt(edit, kWhite);
  // The end cell is column 12, so the cursor stands at x 96 and fills all 8 pixel rows from y 40
  // to 47.
  const int x = 8 * kEndCell, top = 8 * kRow;
  EXPECT_EQ(Count(g.hiddenPage, x, x, top, top + 7, kWhite), 8);
  EXPECT_EQ(Count(g.hiddenPage, x + 1, 319, top, top + 7, kWhite), 0);
}

TEST_F(TextEditDrawing, OverwriteCursorIsALineAlongTheCellsBottom) {
  edit.active = 1;
  edit.insert = 0;
  edit.cursor = 1;
  DrawAt(edit, kWhite);
  const auto withCursor = Snapshot(g.hiddenPage);
  edit.active = 0;
  DrawAt(edit, kWhite);
  const auto without = Snapshot(g.hiddenPage);

  // With the cursor on the second character the line covers x 80 to 87 at y 47. Everywhere else
  // the two pictures must agree, so the glyph above it stays whole.
  const int x = 8 * (kCol + 7), bottom = 8 * kRow + 7;
  for (int y = 0; y < kit::kPageHeight; y++)
    for (int px = 0; px < kit::kPageWidth; px++) {
      const size_t i = static_cast<size_t>(y * kit::kPageWidth + px);
      const bool onLine = y == bottom && px >= x && px <= x + 7;
      EXPECT_EQ(withCursor[i], onLine ? kWhite : without[i]) << px << "," << y;
    }
}

// Editing keys on an item that is already editing; every case starts from
// a fresh buffer with sentinel bytes after the room the item may use.
struct EditCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* text;
  int maxLength;
  int digitsOnly;
  int insert;
  int cursor;
  unsigned char key, aux;
  const char* result;
  int resultCursor;
  int resultInsert;
  // What Action must return: 5 when the key ends editing, otherwise 2.
  int answer;
};

class TextEditKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(TextEditKeys, EditTheTextInPlace) {
  const EditCase c = GetParam();
  char text[90];
  std::memset(text, '#', sizeof text);
  std::strcpy(text, c.text);
  TextEdit edit("Name:", text, c.maxLength, c.digitsOnly);
  // Enter on the idle item takes the backup that the Esc case restores. The editing state is set
  // by hand after it, so each case starts exactly as its row says.
  edit.Action(13, 0);
  edit.active = 1;
  edit.insert = static_cast<int16_t>(c.insert);
  edit.cursor = static_cast<int16_t>(c.cursor);

  EXPECT_EQ(edit.Action(c.key, c.aux), c.answer);
  EXPECT_STREQ(text, c.result);
  EXPECT_EQ(edit.length, static_cast<int>(std::strlen(c.result)));
  EXPECT_EQ(edit.cursor, c.resultCursor);
  EXPECT_EQ(edit.insert, c.resultInsert);
  // The byte at maxLength may hold the closing zero, so the check starts one later: with a limit
  // of 20, bytes 21 to 89 must be untouched.
  for (size_t i = static_cast<size_t>(c.maxLength) + 1; i < sizeof text; i++)
    EXPECT_EQ(text[i], '#') << i;
}

const char* const kFull = "abcdefghijklmnopqrst";

// Keys that change nothing still answer 2. Enter keeps the cursor where it is, while Esc puts it
// at the end of the restored text. In a full buffer inserting is refused, but overwriting still
// works up to the last character, at 19, and not at 20. Blank (32) and tilde (126) are accepted,
// while 31, 127 and 200 are not; a digits-only field refuses letters and blanks.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditKeys,
    ::testing::Values(
        EditCase{"Home", "abc", 20, 0, 1, 2, 0, 71, "abc", 0, 1, 2},
        EditCase{"End", "abc", 20, 0, 1, 1, 0, 79, "abc", 3, 1, 2},
        EditCase{"LeftMoves", "abc", 20, 0, 1, 2, 0, 75, "abc", 1, 1, 2},
        EditCase{"LeftAtStart", "abc", 20, 0, 1, 0, 0, 75, "abc", 0, 1, 2},
        EditCase{"RightMoves", "abc", 20, 0, 1, 1, 0, 77, "abc", 2, 1, 2},
        EditCase{"RightAtEnd", "abc", 20, 0, 1, 3, 0, 77, "abc", 3, 1, 2},
        EditCase{"InsToOverwrite", "abc", 20, 0, 1, 3, 0, 82, "abc", 3, 0, 2},
        EditCase{"InsToInsert", "abc", 20, 0, 0, 3, 0, 82, "abc", 3, 1, 2},
        EditCase{"DelInside", "abc", 20, 0, 1, 1, 0, 83, "ac", 1, 1, 2},
        EditCase{"DelAtEnd", "abc", 20, 0, 1, 3, 0, 83, "abc", 3, 1, 2},
        EditCase{"BackspaceInside", "abc", 20, 0, 1, 2, 8, 0, "ac", 1, 1, 2},
        EditCase{"BackspaceAtStart", "abc", 20, 0, 1, 0, 8, 0, "abc", 0, 1, 2},
        EditCase{"Enter", "abc", 20, 0, 1, 1, 13, 0, "abc", 1, 1, 5},
        EditCase{"Esc", "abc", 20, 0, 1, 1, 27, 0, "abc", 3, 1, 5},
        EditCase{"InsertInside", "abc", 20, 0, 1, 1, 'x', 0, "axbc", 2, 1, 2},
        EditCase{"InsertAtEnd", "abc", 20, 0, 1, 3, 'd', 0, "abcd", 4, 1, 2},
        EditCase{"InsertWhenFull", kFull, 20, 0, 1, 5, 'x', 0, kFull, 5, 1, 2},
        EditCase{"OverwriteInside", "abc", 20, 0, 0, 0, 'z', 0, "zbc", 1, 0, 2},
        EditCase{"OverwriteAppends", "abc", 20, 0, 0, 3, 'd', 0, "abcd", 4, 0, 2},
        EditCase{"OverwriteLastOfFull", kFull, 20, 0, 0, 19, 'z', 0, "abcdefghijklmnopqrsz",
                 20, 0, 2},
        EditCase{"OverwriteBeyondFull", kFull, 20, 0, 0, 20, 'z', 0, kFull, 20, 0, 2},
        EditCase{"DigitAccepted", "12", 5, 1, 1, 2, '7', 0, "127", 3, 1, 2},
        EditCase{"LetterRefused", "12", 5, 1, 1, 2, 'a', 0, "12", 2, 1, 2},
        EditCase{"BlankRefused", "12", 5, 1, 1, 2, ' ', 0, "12", 2, 1, 2},
        EditCase{"BlankTyped", "ab", 5, 0, 1, 2, ' ', 0, "ab ", 3, 1, 2},
        EditCase{"TildeTyped", "ab", 5, 0, 1, 2, '~', 0, "ab~", 3, 1, 2},
        EditCase{"ControlIgnored", "ab", 5, 0, 1, 2, 31, 0, "ab", 2, 1, 2},
        EditCase{"DeleteCharIgnored", "ab", 5, 0, 1, 2, 127, 0, "ab", 2, 1, 2},
        EditCase{"HighCharIgnored", "ab", 5, 0, 1, 2, 200, 0, "ab", 2, 1, 2},
        EditCase{"OtherExtendedIgnored", "ab", 5, 0, 1, 1, 0, 59, "ab", 1, 1, 2}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(TextEdit, StartsAtTheEndOfItsTextInInsertMode) {
  char text[21] = "Bob";
  TextEdit edit(">", text, 20, 0);
  EXPECT_EQ(edit.insert, 1);
  EXPECT_EQ(edit.cursor, 3);
  EXPECT_EQ(edit.length, 3);
  EXPECT_EQ(edit.maxLength, 20);
}

TEST(TextEdit, EnterOnAnIdleItemTakesTheBackupAndStartsEditing) {
  char text[21] = "Bob";
  TextEdit edit(">", text, 20, 0);
  // Moved off the end to show that starting to edit leaves the cursor alone.
  edit.cursor = 1;
  EXPECT_EQ(edit.Action(13, 0), 4);
  EXPECT_STREQ(edit.backup, "Bob");
  EXPECT_EQ(edit.cursor, 1);
  EXPECT_EQ(edit.length, 3);
  EXPECT_STREQ(text, "Bob");
}

TEST(TextEdit, EscAfterSeveralEditsRestoresTheBackup) {
  char text[21] = "Bob";
  TextEdit edit(">", text, 20, 0);
  edit.Action(13, 0);
  edit.active = 1;
  // Two backspaces leave B; Home and Z give ZB with the cursor on B. Ins switches to overwriting,
  // so q replaces B and r is appended. End and s then make Zqrs.
  edit.Action(8, 0);
  edit.Action(8, 0);
  edit.Action(0, 71);
  edit.Action('Z', 0);
  edit.Action(0, 82);
  edit.Action('q', 0);
  edit.Action('r', 0);
  edit.Action(0, 79);
  edit.Action('s', 0);
  ASSERT_STREQ(text, "Zqrs");

  EXPECT_EQ(edit.Action(27, 0), 5);
  EXPECT_STREQ(text, "Bob");
  EXPECT_EQ(edit.length, 3);
  EXPECT_EQ(edit.cursor, 3);
}

TEST(MenuItemBase, FreeingThroughTheBaseRunsTheKindsDestructor) {
  // Static because a local struct cannot use the function's ordinary variables. The count reaches
  // 1 through a MenuItem pointer because the base destructor is virtual; without that, deleting
  // here would be undefined.
  static int destroyed = 0;
  struct Counted : Exit {
    Counted() : Exit("Exit") {}
    ~Counted() override { destroyed++; }
  };
  MenuItem* item = new Counted;
  delete item;
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
