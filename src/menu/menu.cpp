// SPDX-License-Identifier: GPL-2.0-or-later
#include "menu/menu.h"

#include <cctype>

#include "display/graphic.h"
#include "display/panels.h"
#include "input/input.h"
#include "kit/clock.h"
#include "kit/mouse.h"
#include "kit/video.h"
#include "menu/items.h"

// Lays out a list of items, draws it and steers it by key or tap. Add the items before Init, which
// works out the panel from their number and widest width; then call Draw, Event until done is set,
// and Erase. Items are drawn on the hidden page and ShowPanel copies the panel to the visible one.
// Event moves the highlight or passes the key to the current item, whose answer HandleState
// carries out. Init and Erase save and put back the shared M_ rectangle, so nested menus must
// close in reverse order.
MenuHook M_PreFunc = nullptr;
MenuHook M_PostFunc = nullptr;
int16_t M_x = 0;
int16_t M_x2 = 0;
int16_t M_y = 0;
int16_t M_y2 = 0;
int16_t flash = 0;

namespace {

constexpr int kBlack = 0;
constexpr int kPanelFace = 7;
constexpr int kDarkGrey = 8;
constexpr int kWhite = 15;

constexpr unsigned char kEnter = 13;
constexpr unsigned char kEsc = 27;

// Home, Up, Page Up and Left: each moves one item, and Home does not jump to the first.
bool is_upward(unsigned char aux) { return aux == 71 || aux == 72 || aux == 73 || aux == 75; }
bool is_downward(unsigned char aux) { return aux == 77 || aux == 79 || aux == 80 || aux == 81; }

void rest_mouse() { fg_mousemov(IO.centreX, IO.centreY); }

}  // namespace

int Menu::Add(MenuItem* item) {
  if (count >= kMaxItems) return -1;
  // Adding enables the item, so one that should be grey must be disabled afterwards.
  item->enabled = 1;
  if (item->width > maxWidth) maxWidth = item->width;
  items[count] = item;
  return count++;
}

void Menu::Init(int saveBackground) {
  const int w = maxWidth + 2;
  rows = static_cast<int16_t>(count + 2);
  // The 2 extra cells each way are a margin of one. A widest item of 20 gives w 22 and col 9,
  // leaving 9 columns on either side.
  col = static_cast<int16_t>((39 - w) / 2 + 1);
  row = static_cast<int16_t>((24 - rows) / 2 + 1);
  itemLeft = static_cast<int16_t>(fg_xconvert(col));
  itemTop = static_cast<int16_t>(fg_yconvert(row));
  itemRight = static_cast<int16_t>(itemLeft + 8 * w - 1);
  itemBottom = static_cast<int16_t>(itemTop + 8 * rows - 1);

  oldX = M_x;
  oldX2 = M_x2;
  oldY = M_y;
  oldY2 = M_y2;
  frameLeft = static_cast<int16_t>(itemLeft - 5);
  frameRight = static_cast<int16_t>(itemRight + 5);
  frameTop = static_cast<int16_t>(itemTop - 5);
  frameBottom = static_cast<int16_t>(itemBottom + 5);
  M_x = frameLeft;
  M_x2 = frameRight;
  M_y = frameTop;
  M_y2 = frameBottom;

  if (saveBackground) SaveArea(frameLeft, frameRight, frameTop, frameBottom);

  done = 0;
  current = static_cast<int16_t>(count - 1);
  // Stepping on from the last item wraps to the top, so the first selectable item is highlighted.
  FindNext(+1, 0);

  // The bar that blanks an item row lives at the top left of the aux page.
  fg_setpage(g.auxPage);
  fg_setcolor(kPanelFace);
  fg_rect(0, itemRight - itemLeft + 1, 0, 7);
  fg_setpage(g.hiddenPage);

  rest_mouse();
}

void Menu::Draw() {
  const int colour = fg_getcolor();
  DrawMatte(frameLeft, frameRight, frameTop, frameBottom, 3, 1, 1);
  for (int i = 0; i < count; i++) DrawItem(i);
  fg_setcolor(colour);
  ShowPanel();
}

void Menu::Erase() {
  RestoreArea();
  ShowPanel();
  M_x = oldX;
  M_x2 = oldX2;
  M_y = oldY;
  M_y2 = oldY2;
}

void Menu::Event() {
  if (M_PreFunc) M_PreFunc();

  IO.ReadKey();
  key = IO.key;
  aux = IO.aux;
  // A tap chooses the item it lands on, and nothing where there is none.
  const int tapped = IO.tapped && key == kEnter && aux == 0 ? ItemAt(IO.tapX, IO.tapY) : current;
  if (key || aux) {
    // A click acts once, when the button is let go.
    while (IO.mouseButtons || IO.mouseButton2 || IO.joyButtons || IO.joyButton2) IO.Read();

    if (tapped < 0 || (tapped != current && items[current]->active)) {
      // A tap beside the items, or away from the item being edited, does
      // nothing.
    } else if (items[current]->active) {
      // An item being edited gets each key first, so arrows and Esc do not move the highlight or
      // close the menu.
      state = static_cast<int16_t>(items[current]->Action(key, aux));
      HandleState();
    } else if (is_upward(aux)) {
      Move(-1);
    } else if (is_downward(aux)) {
      Move(+1);
    } else if (key == kEnter) {
      if (tapped != current) {
        const int old = current;
        // Set before Action, since the hooks and HandleState work on items[current].
        current = static_cast<int16_t>(tapped);
        RedrawPair(old, current);
      }
      if (items[current]->preAction) items[current]->preAction();
      state = static_cast<int16_t>(items[current]->Action(key, aux));
      HandleState();
      if (items[current]->postAction) items[current]->postAction();
    } else if (key == kEsc) {
      done = 1;
    } else {
      const int old = current;
      // The letter is not 0 here, which FindNext would take as no letter wanted.
      FindNext(+1, key ? key : aux);
      RedrawPair(old, current);
    }
  }

  if (M_PostFunc) M_PostFunc();
}

void Menu::DrawItem(int index) {
  int colour;
  if (flash)
    colour = kDarkGrey;
  else if (index == current)
    colour = kWhite;
  else
    colour = items[index]->enabled ? kBlack : kDarkGrey;
  fg_setcolor(colour);
  fg_locate(row + index + 1, col + 1);
  items[index]->Draw();
}

void Menu::EraseItem(int index) {
  itemTop = static_cast<int16_t>(fg_yconvert(row + index + 1));
  itemBottom = static_cast<int16_t>(itemTop + 7);
  // The bar blanks the row on the hidden page first, then the row is copied to the visible one.
  fg_transfer(0, itemRight - itemLeft, 0, 7, itemLeft, itemBottom, g.auxPage, g.hiddenPage);
  fg_transfer(itemLeft, itemRight, itemTop, itemBottom, itemLeft, itemBottom, g.hiddenPage,
              g.visualPage);
}

int Menu::FindNext(int step, unsigned char letter) {
  if (count == 0) {
    current = 0;
    return 0;
  }
  const int start = current;
  for (;;) {
    current = static_cast<int16_t>(current + step);
    if (current >= count)
      current = 0;
    else if (current < 0)
      current = static_cast<int16_t>(count - 1);
    // A full turn without a match ends where it began. This needs a step of 1 or -1: with 4 items,
    // step 2 from item 1 goes 3, 0, 2, 0 and could miss the start for ever.
    if (current == start) break;
    const MenuItem* item = items[current];
    if (!item->enabled || !item->selectable) continue;
    if (letter == 0) break;
    if (std::toupper(letter) == std::toupper(static_cast<unsigned char>(item->label[0]))) break;
  }
  return current;
}

void Menu::HandleState() {
  switch (state) {
    case 1:
      done = 1;
      break;
    case 2:
      RedrawCurrent();
      break;
    case 4:
      // Set before the redraw, because TextEdit draws its cursor line only while active.
      items[current]->active = 1;
      RedrawCurrent();
      break;
    case 5:
      items[current]->active = 0;
      RedrawCurrent();
      break;
    case 3:
      Draw();
      break;
  }
}

int Menu::ItemAt(int x, int y) const {
  if (x < itemLeft || x > itemRight) return -1;
  // Worked out from row because EraseItem overwrites itemTop and itemBottom. With row 10, y 100 is
  // text row 12 and so item 1.
  const int index = y / 8 - row - 1;
  if (y < 0 || index < 0 || index >= count) return -1;
  const MenuItem* item = items[index];
  return item->enabled && item->selectable ? index : -1;
}

void Menu::ShowPanel() {
  fg_transfer(frameLeft, frameRight, frameTop, frameBottom, frameLeft, frameBottom, g.hiddenPage,
              g.visualPage);
}

void Menu::RedrawCurrent() {
  EraseItem(current);
  DrawItem(current);
  ShowPanel();
}

// Both rows are blanked before either is drawn again.
void Menu::RedrawPair(int first, int second) {
  EraseItem(first);
  EraseItem(second);
  DrawItem(first);
  DrawItem(second);
  ShowPanel();
}

void Menu::Move(int step) {
  const int old = current;
  FindNext(step, 0);
  // Both rows turn grey for a moment; flash must be cleared before the second redraw, which gives
  // them their final colours.
  flash = 1;
  RedrawPair(old, current);
  fg_waitfor(2);
  flash = 0;
  RedrawPair(old, current);
  rest_mouse();
}
