// SPDX-License-Identifier: GPL-2.0-or-later
// The kinds of menu items. The engine sets the colour and puts the text
// cursor on the item's first cell before Draw; Action answers with a state
// code: 0 nothing, 1 leave the menu, 2 redraw the item, 3 redraw the menu,
// 4 start editing, 5 stop editing.
#pragma once

#include <cstdint>

class Menu;

class MenuItem {
 public:
  // Characters the item needs; the menu is as wide as its widest item.
  int16_t width;
  // Called on Enter before and after Action.
  void (*preAction)();
  void (*postAction)();
  // Never owned by the item.
  const char* label;
  // Editing: every key goes to the item.
  int16_t active;
  int16_t enabled;
  int16_t selectable;

  explicit MenuItem(const char* label);
  virtual void Draw();
  virtual int Action(unsigned char key, unsigned char aux);
  // Declared after Draw and Action so that they keep the first two slots.
  virtual ~MenuItem() = default;
};

class Exit : public MenuItem {
 public:
  explicit Exit(const char* label);
  int Action(unsigned char key, unsigned char aux) override;
};

class Blank : public MenuItem {
 public:
  Blank();
  void Draw() override;
};

// Red, centred within `width` characters.
class Title : public MenuItem {
 public:
  Title(const char* label, int width);
  void Draw() override;
};

class Text : public MenuItem {
 public:
  explicit Text(const char* label);
  void Draw() override;
};

// Black, centred within `width` characters.
class Centered : public MenuItem {
 public:
  Centered(const char* label, int width);
  void Draw() override;
};

// Enter toggles *flag between 0 and 1 without redrawing.
class Flag : public MenuItem {
 public:
  int16_t* flag;

  Flag(const char* label, int16_t* flag);
  int Action(unsigned char key, unsigned char aux) override;
};

// Enter toggles *flag; a red check mark shows it.
class CheckBox : public MenuItem {
 public:
  int16_t* flag;

  CheckBox(const char* label, int16_t* flag);
  void Draw() override;
  int Action(unsigned char key, unsigned char aux) override;
};

using MenuFunction = int (*)(unsigned char key, unsigned char aux);

class FunctionOption : public MenuItem {
 public:
  MenuFunction function;

  FunctionOption(const char* label, MenuFunction function);
  int Action(unsigned char key, unsigned char aux) override;
};

// Runs its sub-menu to the end.
class MenuOption : public MenuItem {
 public:
  Menu* menu;

  MenuOption(const char* label, Menu* menu);
  int Action(unsigned char key, unsigned char aux) override;
};

// Steps *value through the `count` texts of `values`.
class Cycle : public MenuItem {
 public:
  int16_t* value;
  int16_t count;
  const char* const* values;

  Cycle(const char* label, int count, const char* const* values, int16_t* value);
  void Draw() override;
  int Action(unsigned char key, unsigned char aux) override;
};

// A one-line editor working in place on the caller's buffer, which has room
// for maxLength + 1 characters (maxLength at most 80).
class TextEdit : public MenuItem {
 public:
  char* text;
  // 1 insert, 0 overwrite.
  int16_t insert;
  int16_t maxLength;
  int16_t cursor;
  int16_t length;
  int16_t digitsOnly;
  // The text as it was when editing began, for Esc.
  char backup[81];

  TextEdit(const char* label, char* text, int maxLength, int digitsOnly);
  void Draw() override;
  int Action(unsigned char key, unsigned char aux) override;

 private:
  void Type(char c);
  int Edit(unsigned char key, unsigned char aux);
};
