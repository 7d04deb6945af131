// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/collisions.h"

#include "core/fixed.h"
#include "core/strlib.h"
#include "core/strng.h"
#include "display/dirty.h"
#include "display/graphic.h"
#include "game/objects.h"
#include "game/playfield.h"
#include "game/sounds.h"
#include "kit/video.h"

namespace {

constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kBrickWidth = 24;
constexpr int kBrickHeight = 8;
constexpr int32_t kScoreCeiling = 99990;
constexpr int32_t kExtraLifeScore = 25000;

void show_high() { textxy(4, 13, kBlack, kLightGrey, str(static_cast<long>(high), 5, '0').text, 1); }

void show_score() {
  textxy(4, 15 + current_player, kBlack, kLightGrey, str(static_cast<long>(P->score), 5, '0').text, 1);
}

void show_lives() { textxy(7, 18, kBlack, kLightGrey, str(P->lives, 0, ' ').text, 1); }

bool overlaps_paddle(const Ball& b) {
  return b.x2 > paddle.x && b.x < paddle.x2 && b.y2 > paddle.y && b.y < paddle.y2;
}

// The nearer the ball strikes to the end it approached, the steeper it
// leaves. f is rounded to single precision before the angle is taken from
// it, which decides the angle where (1 - f) * 40 is nearly whole.
int paddle_angle(const Ball& b) {
  int c = b.x + b.midpt;
  int d = b.xdir == 1 ? c - paddle.x : paddle.x2 - c;
  float f = static_cast<float>(static_cast<double>(d) / paddle.width);
  return static_cast<int>((1.0 - static_cast<double>(f)) * 40 + 30);
}

void bounce_off_paddle(Ball& b) {
  if (b.touching == 1) return;
  sPaddle.Play(1);
  b.vy = -b.vy;
  b.ydir = static_cast<int16_t>(-b.ydir);
  b.touching = 1;

  // Coming in over the end it moves towards, the ball goes back the way it came.
  if ((b.xdir > 0 && b.x < paddle.x) || (b.xdir <= 0 && b.x2 > paddle.x2)) {
    b.vx = -b.vx;
    b.xdir = static_cast<int16_t>(-b.xdir);
    return;
  }
  int a = paddle_angle(b);
  b.vx = Fixed::raw(cos_table[a] * b.speed * b.xdir);
  b.vy = Fixed::raw(sin_table[a] * b.speed * b.ydir);
}

void lose_ball(Ball& b) {
  b.active = 0;
  --bctr;
  if (goJuggle == 1 || bctr == 0) Died = 1;
}

// The brick under one of the ball's four corners, probed bottom-left,
// top-left, bottom-right, top-right; -1 when none stands there.
int find_brick(const Ball& b) {
  const int left = brick[0].x;
  const int bottom = brick[0].y2;
  int c1 = (b.x - left) / kBrickWidth;
  int c2 = (b.x2 - left) / kBrickWidth;
  int r1 = (bottom - b.y2) / kBrickHeight;
  int r2 = (bottom - b.y) / kBrickHeight;
  if (r1 < 0) r1 = 0;
  if (r2 > kRows - 1) r2 = kRows - 1;
  if (c1 < 0) c1 = 0;
  if (c2 > kColumns - 1) c2 = kColumns - 1;

  const int probes[4] = {r1 * kColumns + c1, r2 * kColumns + c1, r1 * kColumns + c2, r2 * kColumns + c2};
  for (int i : probes) {
    if (P->hits[i] != 0) return i;
  }
  return -1;
}

void dissolve_brick(int i) {
  DBricks.list[DBricks.tail] = BrickCell{static_cast<int16_t>(i / kColumns), static_cast<int16_t>(i % kColumns)};
  ++DBricks.count;
  if (++DBricks.tail == DBricks.size) DBricks.tail = 0;
  Brick& b = brick[i];
  b.delay = 6;
  b.delayCount = 0;
  b.NextFrame();
  sDissolve.Play(1);
}

// Blanked on the background first, so that erasing objects keeps it blank.
void blank_brick(int i) {
  const Brick& b = brick[i];
  fg_setpage(g.backgroundPage);
  fg_setcolor(kBlack);
  fg_rect(b.x, b.x2, b.y, b.y2);
  fg_transfer(b.x, b.x2, b.y, b.y2, b.x, b.y2, g.backgroundPage, g.hiddenPage);
  fg_setpage(g.hiddenPage);
  AddDirty(b.y, b.x, b.y2, b.x2);
  sBrick.Play(1);
}

void score_brick(int i) {
  --P->nbricks;
  P->score += brick[i].points;
  // The display counts on from 0; the game's final score is the ceiling.
  if (P->score > kScoreCeiling) {
    P->score = 0;
    P->maxed = 1;
    high = kScoreCeiling;
    show_high();
  }
  show_score();
  if (P->score > high && Demo == 0) {
    high = P->score;
    show_high();
  }
  if (P->bonus == 0 && P->score >= kExtraLifeScore) {
    P->bonus = 1;
    ++P->lives;
    show_lives();
    sBell.Play(5);
  }
}

// Bricks turn a ball vertically whichever side it struck.
void hit_wall(Ball& b) {
  if (b.y > brick[0].y2 || b.y2 < brick[kBricks - kColumns].y) return;
  int i = find_brick(b);
  if (i < 0) return;
  if (goThru == 0) {
    b.vy = -b.vy;
    b.ydir = static_cast<int16_t>(-b.ydir);
  }
  if (--P->hits[i] > 0) return;
  if (goDissolve == 1) {
    dissolve_brick(i);
  } else {
    blank_brick(i);
  }
  score_brick(i);
}

}  // namespace

void do_collisions() {
  for (Ball& b : ball) {
    if (b.active != 1) continue;
    if (overlaps_paddle(b)) {
      bounce_off_paddle(b);
      continue;
    }
    b.touching = 0;
    if (b.y > paddle.y2) {
      lose_ball(b);
      continue;
    }
    hit_wall(b);
  }
}
