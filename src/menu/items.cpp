// SPDX-License-Identifier: GPL-2.0-or-later
#include "menu/items.h"

#include <algorithm>
#include <cstring>

#include "input/input.h"
#include "kit/mouse.h"
#include "kit/video.h"
#include "menu/menu.h"

namespace {

// Draws menu items at the text cursor and answers the keys the menu hands them. Draw uses the
// colour already set unless the item chooses its own. Action changes the caller's variable, calls
// a function or runs a sub-menu, and its return value tells Menu::HandleState what to do next.
// Items keep plain pointers to labels, flags and buffers, so the caller must keep these alive as
// long as the item.
constexpr int kRed = 4;
constexpr int kBlack = 0;
constexpr char kCheckMark = static_cast<char>(251);

// Centring draws on this text, so a line is centred only while it needs at
// most 20 blanks in front.
constexpr char kBlanks[] = "                    ";
constexpr int kMaxBlanks = sizeof kBlanks - 1;

int chars(const char* text) { return static_cast<int>(std::strlen(text)); }

void write(const char* text) { fg_text(text, chars(text)); }

void write_centred(const char* label, int width) {
  // Half the spare room goes in front, rounded down: width 30 and a 23-character label give 3
  // blanks. The clamp keeps the count from going negative for a label wider than width.
  fg_text(kBlanks, std::clamp((width - chars(label)) / 2, 0, kMaxBlanks));
  write(label);
}

}  // namespace

MenuItem::MenuItem(const char* label)
    : width(static_cast<int16_t>(chars(label))),
      preAction(nullptr),
      postAction(nullptr),
      label(label),
      active(0),
      enabled(1),
      selectable(1) {}

void MenuItem::Draw() { write(label); }

int MenuItem::Action(unsigned char, unsigned char) { return 0; }

Exit::Exit(const char* label) : MenuItem(label) {}

int Exit::Action(unsigned char, unsigned char) { return 1; }

Blank::Blank() : MenuItem("") {
  width = 0;
  selectable = 0;
}

void Blank::Draw() {}

Title::Title(const char* label, int width) : MenuItem(label) {
  // Menu::Add sizes the panel from this field, so it must hold the centring width instead of the
  // label's length.
  this->width = static_cast<int16_t>(width);
  selectable = 0;
}

void Title::Draw() {
  fg_setcolor(kRed);
  write_centred(label, width);
}

Text::Text(const char* label) : MenuItem(label) { selectable = 0; }

void Text::Draw() {
  fg_setcolor(kBlack);
  write(label);
}

Centered::Centered(const char* label, int width) : MenuItem(label) {
  this->width = static_cast<int16_t>(width);
  selectable = 0;
}

void Centered::Draw() {
  fg_setcolor(kBlack);
  write_centred(label, width);
}

Flag::Flag(const char* label, int16_t* flag) : MenuItem(label), flag(flag) { width += 1; }

int Flag::Action(unsigned char key, unsigned char) {
  if (key == 13) *flag = 1 - *flag;
  return 0;
}

CheckBox::CheckBox(const char* label, int16_t* flag) : MenuItem(label), flag(flag) { width += 1; }

void CheckBox::Draw() {
  write(label);
  write(" ");
  fg_setcolor(kRed);
  const char mark = *flag ? kCheckMark : ' ';
  fg_text(&mark, 1);
}

int CheckBox::Action(unsigned char key, unsigned char) {
  if (key != 13) return 0;
  *flag = 1 - *flag;
  return 2;
}

FunctionOption::FunctionOption(const char* label, MenuFunction function)
    : MenuItem(label), function(function) {}

int FunctionOption::Action(unsigned char key, unsigned char aux) { return function(key, aux); }

MenuOption::MenuOption(const char* label, Menu* menu) : MenuItem(label), menu(menu) {}

int MenuOption::Action(unsigned char, unsigned char) {
  // Init clears done, so a sub-menu closed earlier can run again.
  menu->Init(1);
  menu->Draw();
  while (!menu->done) menu->Event();
  menu->Erase();
  fg_mousemov(IO.centreX, IO.centreY);
  return 0;
}

Cycle::Cycle(const char* label, int count, const char* const* values, int16_t* value)
    : MenuItem(label), value(value), count(static_cast<int16_t>(count)), values(values) {
  int longest = 0;
  for (int i = 0; i < count; i++) longest = std::max(longest, chars(values[i]));
  // Room for the label, a blank and the longest value: a label of 5 and values of up to 4 add up
  // to 10.
  width += 1 + longest;
}

void Cycle::Draw() {
  write(label);
  write(" ");
  write(values[*value]);
}

int Cycle::Action(unsigned char, unsigned char) {
  *value += 1;
  // With 3 values the steps are 0, 1, 2, 0. Draw indexes values with no check, so the caller must
  // start *value within 0 to count - 1.
  if (*value >= count) *value = 0;
  return 2;
}

// cursor is declared before length, so it is set by the time length copies it; the two must keep
// that order. Editing starts behind the last character.
TextEdit::TextEdit(const char* label, char* text, int maxLength, int digitsOnly)
    : MenuItem(label),
      text(text),
      insert(1),
      maxLength(static_cast<int16_t>(maxLength)),
      cursor(static_cast<int16_t>(chars(text))),
      length(cursor),
      digitsOnly(static_cast<int16_t>(digitsOnly)),
      backup() {}

void TextEdit::Draw() {
  write(label);
  write(" ");
  int row, column;
  // Read after the label and blank but before the text, so it gives the cell of the text's first
  // character.
  fg_where(&row, &column);
  fg_text(text, length);
  if (!active) return;

  const int x = fg_xconvert(column + cursor);
  const int y = fg_yconvert(row) + 7;
  fg_move(x, y);
  // Insert mode shows an upright line at the cell's left edge, overwrite mode a line along its
  // bottom.
  if (insert)
    fg_draw(x, y - 7);
  else
    fg_draw(x + 7, y);
}

int TextEdit::Action(unsigned char key, unsigned char aux) {
  if (!active) {
    // Copies at most 80 characters; the last byte of backup stays zero from the constructor and
    // ends the string.
    std::strncpy(backup, text, sizeof backup - 1);
    return 4;
  }
  return Edit(key, aux);
}

int TextEdit::Edit(unsigned char key, unsigned char aux) {
  if (key == 0) {
    switch (aux) {
      case 71:  // Home
        cursor = 0;
        break;
      case 79:  // End
        cursor = static_cast<int16_t>(chars(text));
        break;
      case 75:  // Left
        if (cursor > 0) cursor--;
        break;
      case 77:  // Right
        if (cursor < length) cursor++;
        break;
      case 82:  // Ins
        insert = 1 - insert;
        break;
      case 83:  // Del
        if (cursor < length) {
          // Takes the closing NUL along: in abcd with the cursor at 1, 3 bytes move and leave acd.
          std::memmove(text + cursor, text + cursor + 1, length - cursor);
          length--;
        }
        break;
    }
    return 2;
  }

  switch (key) {
    case 8:  // Backspace
      if (cursor > 0) {
        std::memmove(text + cursor - 1, text + cursor, length - cursor + 1);
        length--;
        cursor--;
      }
      return 2;
    case 13:
      return 5;
    case 27:
      std::strcpy(text, backup);
      length = cursor = static_cast<int16_t>(chars(text));
      return 5;
  }
  const bool digit = key >= '0' && key <= '9';
  const bool printable = key >= 32 && key <= 126;
  if (digit || (printable && !digitsOnly)) Type(static_cast<char>(key));
  return 2;
}

void TextEdit::Type(char c) {
  if (insert) {
    if (length < maxLength) {
      std::memmove(text + cursor + 1, text + cursor, length - cursor + 1);
      text[cursor] = c;
      cursor++;
      length++;
    }
  } else if (cursor < maxLength) {
    text[cursor] = c;
    // Overwriting at the end appends, which also covers the NUL, so it is written again below.
    if (cursor == length) length++;
    cursor++;
  }
  text[length] = '\0';
}
