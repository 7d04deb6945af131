// SPDX-License-Identifier: GPL-2.0-or-later
// The menu engine: a vertical list of items on a centred bevelled panel of
// the 40 x 25 text grid, polled one event at a time by its owner until
// `done` is set.
#pragma once

#include <array>
#include <cstdint>

class MenuItem;

class Menu {
 public:
  static constexpr int kMaxItems = 24;

  // Pixel edges of the text block; EraseItem reuses the top and bottom for
  // the row it blanks.
  int16_t itemLeft = 0;
  int16_t itemRight = 0;
  int16_t itemTop = 0;
  int16_t itemBottom = 0;
  // M_x, M_x2, M_y, M_y2 as Init found them, for Erase.
  int16_t oldX = 0;
  int16_t oldX2 = 0;
  int16_t oldY = 0;
  int16_t oldY2 = 0;
  // Top-left cell of the text block.
  int16_t col = 0;
  int16_t row = 0;
  // The panel: the text block grown by 5 pixels.
  int16_t frameLeft = 0;
  int16_t frameRight = 0;
  int16_t frameTop = 0;
  int16_t frameBottom = 0;
  int16_t rows = 0;
  int16_t maxWidth = 0;
  // The answer of the last item action.
  int16_t state = 0;
  // Not owned; one item may sit in several menus.
  std::array<MenuItem*, kMaxItems> items{};
  // The key read by the last Event: a character, or 0 and an extended code.
  unsigned char key = 0;
  unsigned char aux = 0;
  int16_t count = 0;
  // The highlighted item.
  int16_t current = 0;
  int16_t done = 0;

  // The item's index, or -1 when the menu is full.
  int Add(MenuItem* item);
  // Lays the menu out; saves the screen under the panel when asked.
  void Init(int saveBackground);
  void Draw();
  // Puts back the screen under the panel and the outer menu's rectangle.
  void Erase();
  // One poll: hooks, input, then a move of the highlight or an item action.
  void Event();
  void DrawItem(int index);
  void EraseItem(int index);
  // Moves `current` to the next selectable item `step` away, or with
  // `letter` to the next one whose label starts with it.
  int FindNext(int step, unsigned char letter);
  void HandleState();

  // The selectable item whose row holds page pixel (x, y), or -1.
  int ItemAt(int x, int y) const;

 private:
  void ShowPanel();
  void RedrawCurrent();
  void RedrawPair(int first, int second);
  void Move(int step);
};

using MenuHook = void (*)();

// Called at the start and end of every Event of any menu.
extern MenuHook M_PreFunc;
extern MenuHook M_PostFunc;
// The panel of the menu opened last.
extern int16_t M_x;
extern int16_t M_x2;
extern int16_t M_y;
extern int16_t M_y2;
// While set, items are drawn in dark grey.
extern int16_t flash;
