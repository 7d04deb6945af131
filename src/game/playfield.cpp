// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/playfield.h"

#include <cstring>

#include "core/strlib.h"
#include "core/strng.h"
#include "display/dirty.h"
#include "display/graphic.h"
#include "display/panels.h"
#include "game/objects.h"
#include "game/startup.h"
#include "kit/video.h"

namespace {

constexpr int kBlack = 0;
constexpr int kRed = 4;
constexpr int kLightGrey = 7;
constexpr int kWhite = 15;

constexpr const char* kTitle = "VORTELIX";

// Black on the panel's light grey, drawn with the page.
void label(int col, int row, const char* text) { textxy(col, row, kBlack, kLightGrey, text, 0); }

void copy_to_hidden(const Brick& b) {
  fg_transfer(b.x, b.x2, b.y, b.y2, b.x, b.y2, g.backgroundPage, g.hiddenPage);
}

// A dissolve picture is drawn once on the background page and then held
// for the brick's delay; the area is cleared before each picture, and the
// clearing that finds the animation done leaves the brick gone.
void step_dissolve(Brick& b) {
  if (b.delayCount != 0) {
    b.DelayAdvance();
    return;
  }
  fg_setpage(g.backgroundPage);
  fg_setcolor(kBlack);
  fg_rect(b.x, b.x2, b.y, b.y2);
  AddDirty(b.y, b.x, b.y2, b.x2);
  if (b.done) {
    --DBricks.count;
    if (++DBricks.head == DBricks.size) DBricks.head = 0;
  } else {
    b.Draw();
  }
  copy_to_hidden(b);
  fg_setpage(g.hiddenPage);
}

}  // namespace

void textxy(int col, int row, int fgColour, int bgColour, const char* text, int dirty) {
  int len = static_cast<int>(std::strlen(text));
  int px = fg_xconvert(col);
  int py = fg_yconvert(row);
  int right = px + 8 * len - 1;
  int bottom = py + 7;
  fg_setcolor(bgColour);
  fg_rect(px, right, py, bottom);
  fg_setcolor(fgColour);
  fg_locate(row, col);
  fg_text(text, len);
  if (dirty) AddDirty(py, px, bottom, right);
}

void draw_title() {
  int colour = ColorCycle ? kWhite : kRed;
  for (int k = 1; k <= 8; ++k) {
    const char letter[2] = {kTitle[k - 1], '\0'};
    textxy(k, k + 1, colour, kLightGrey, letter, 1);
  }
  ColorCycle = ColorCycle == 0 ? 1 : 0;
  CCCtr = 0;
}

void draw_orig() {
  fg_erase();
  fg_setcolor(kLightGrey);
  fg_box(78, fg_getmaxx(), 0, fg_getmaxy());
  DrawMatte(0, 78, 0, 92, 3, 1, 1);
  DrawMatte(0, 78, 93, fg_getmaxy(), 3, 1, 1);
  fg_setcolor(kBlack);
  ColorCycle = 0;
  draw_title();

  label(1, 13, "Hi:");
  label(1, 15, "P1:");
  label(1, 16, "P2:");
  if (num_players > 1) label(4, 16, str(static_cast<long>(player[1].score), 5, '0').text);
  label(1, 18, "Lives:");
  label(1, 20, "Level:");
  label(7, 18, str(P->lives, 0, ' ').text);
  label(7, 20, str(P->level, 2, '0').text);
  label(4, 13, str(static_cast<long>(high), 5, '0').text);
  label(4, 15, str(static_cast<long>(player[0].score), 5, '0').text);
  if (Demo) textxy(1, 22, kWhite, kLightGrey, "<<Demo>>", 0);

  P->draw_bricks();
  fg_copypage(g.hiddenPage, g.backgroundPage);
  if (Fade) {
    fg_fadein(fade_delay());
    Fade = 0;
  } else {
    fg_copypage(g.hiddenPage, g.visualPage);
  }
}

void draw_hidden() {
  PreErase(paddle.y, paddle.x, paddle.y2, paddle.x2, 0);
  paddle.Draw();

  // Dissolves all last equally long, so the one that finishes is always
  // the oldest and leaves from the head.
  int16_t pending = DBricks.count;
  int16_t i = DBricks.head;
  for (int k = 0; k < pending; ++k) {
    const BrickCell& cell = DBricks.list[i];
    step_dissolve(brick[cell.row * kColumns + cell.col]);
    if (++i == DBricks.size) i = 0;
  }

  for (Ball& b : ball) {
    if (!b.active) continue;
    PreErase(b.y, b.x, b.y2, b.x2, 0);
    b.Draw();
  }
}
