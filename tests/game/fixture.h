// SPDX-License-Identifier: GPL-2.0-or-later
// A game ready to play in mode 19: pages, the sprite sheet cut into frames,
// the options at their start values and one player on a full wall.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "display/dirty.h"
#include "display/graphic.h"
#include "game/objects.h"
#include "game/sounds.h"
#include "kit/host.h"
#include "kit/speaker.h"
#include "kit/video.h"

class GameTest : public ::testing::Test {
 protected:
  static constexpr const char* kSheet = VORTELIX_BINARY_DIR "/brick2.dat";
  static constexpr const char* kEffects = VORTELIX_BINARY_DIR "/brick4.dat";

  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    g.Init(19, 0, nullptr);
    InitDirtyPages();
    fg_move(0, fg_getmaxy());
    ASSERT_EQ(fg_dispfile(kSheet, 320, 0), 0);
    ASSERT_EQ(init_objects(), 1);
    fg_erase();
    Erase.Empty();
    Dirty.Empty();

    goJuggle = 1;
    goStickyBalls = 0;
    goMultiHits = 0;
    goThru = 0;
    goDissolve = 1;
    Sound = 0;
    soundz::Weight = 0;
    Died = 0;
    Demo = 0;
    Fade = 0;
    mb = 0;
    high = 0;
    bctr = 0;
    blaunched = 0;
    base_speed = 3;
    num_players = 1;
    current_player = 0;
    DBricks.count = DBricks.tail = DBricks.head = 0;

    for (Player& p : player) {
      p = Player{};
      p.lives = 3;
      p.level = 1;
      p.activate_bricks();
    }
    P = &player[0];
    for (Ball& b : ball) {
      b.active = 0;
      b.touching = 0;
    }
    paddle.SetFrame(0);
    place_paddle(150);
  }

  static void place_paddle(int x) {
    paddle.x = static_cast<int16_t>(x);
    paddle.y = 184;
    paddle.x2 = static_cast<int16_t>(paddle.x + paddle.width - 1);
    paddle.y2 = static_cast<int16_t>(paddle.y + paddle.height - 1);
  }

  // A ball in play at a whole-pixel position, not touching the paddle.
  static Ball& put_ball(int slot, int x, int y, int xdir, int ydir, int speed = 4) {
    Ball& b = ball[slot];
    b.active = 1;
    b.x = static_cast<int16_t>(x);
    b.y = static_cast<int16_t>(y);
    b.x2 = static_cast<int16_t>(x + b.width - 1);
    b.y2 = static_cast<int16_t>(y + b.height - 1);
    b.fx = Fixed(x);
    b.fy = Fixed(y);
    b.xdir = static_cast<int16_t>(xdir);
    b.ydir = static_cast<int16_t>(ydir);
    b.speed = static_cast<int16_t>(speed);
    b.touching = 0;
    b.vx = Fixed::raw(cos_table[45] * speed * xdir);
    b.vy = Fixed::raw(sin_table[45] * speed * ydir);
    return b;
  }

  static void load_effects() {
    FILE* f = std::fopen(kEffects, "rb");
    ASSERT_NE(f, nullptr);
    sPaddle.Load(f);
    sBrick.Load(f);
    sDissolve.Load(f);
    sBell.Load(f);
    std::fclose(f);
  }

  // True when the rectangles of two pages hold the same colour values.
  static bool same_area(int pageA, int xa, int ya, int pageB, int xb, int yb, int width, int height) {
    for (int dy = 0; dy < height; ++dy) {
      for (int dx = 0; dx < width; ++dx) {
        if (kit::pixel(pageA, xa + dx, ya + dy) != kit::pixel(pageB, xb + dx, yb + dy)) return false;
      }
    }
    return true;
  }

  // The text as the kit draws it on a filled cell box, on the aux page.
  static void reference_text(int col, int row, int fg, int bg, const char* text) {
    int active = fg_getpage();
    fg_setpage(g.auxPage);
    int len = static_cast<int>(std::strlen(text));
    fg_setcolor(bg);
    fg_rect(8 * col, 8 * col + 8 * len - 1, 8 * row, 8 * row + 7);
    fg_setcolor(fg);
    fg_locate(row, col);
    fg_text(text, len);
    fg_setpage(active);
  }

  // The text's cells on the page look as the kit draws that text there.
  static bool shows_text(int page, int col, int row, int fg, int bg, const char* text) {
    reference_text(col, row, fg, bg, text);
    int len = static_cast<int>(std::strlen(text));
    return same_area(page, 8 * col, 8 * row, g.auxPage, 8 * col, 8 * row, 8 * len, 8);
  }
};
