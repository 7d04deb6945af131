// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/attract.h"

#include <cstdint>

#include "core/fixed.h"
#include "display/dirty.h"
#include "display/vsync.h"
#include "game/objects.h"
#include "kit/random.h"
#include "menu/menu.h"

namespace {

// Animates the menu's balls and steers the demonstration's paddle. InitDemo gives each ball a
// velocity and a corner; BallDemo then advances the fixed-point position, corrects it at the edges
// and the panel, and derives the whole-pixel box from it. Both work on the shared ball array,
// whose widths and heights must already be set.
constexpr int kMenuBallSpeed = 2;
constexpr int kMinX = 3;
// A ball 7 pixels wide at 310 ends at column 316, as far from column 319 as kMinX is from 0.
constexpr int kMaxX = 310;
constexpr int kMinY = 3;
constexpr int kMaxY = 190;

// -1 or +1 with equal chances.
int16_t random_sign() { return random_choice(2) == 1 ? -1 : 1; }

void place(Ball& b, int x, int y) {
  b.x = static_cast<int16_t>(x);
  b.y = static_cast<int16_t>(y);
  b.x2 = static_cast<int16_t>(b.x + b.width - 1);
  b.y2 = static_cast<int16_t>(b.y + b.height - 1);
}

// fx and fy must move with the box, since the next frame computes x and y from them. The velocity
// is kept.
void to_corner(Ball& b, int k) {
  b.fx = Fixed(static_cast<int>(IBalls[k].x));
  b.fy = Fixed(static_cast<int>(IBalls[k].y));
  place(b, IBalls[k].x, IBalls[k].y);
}

// Off the screen's edge the ball takes its step back and turns.
void bounce_off_edges(Ball& b, int32_t& nx, int32_t& ny) {
  if (nx < kMinX || nx > kMaxX) {
    // With vx 2, a step from 309 to 311 passes 310; vx becomes -2 and nx is 309 again.
    b.vx = -b.vx;
    b.fx += b.vx;
    nx = Int(b.fx);
  }
  if (ny < kMinY || ny > kMaxY) {
    b.vy = -b.vy;
    b.fy += b.vy;
    ny = Int(b.fy);
  }
}

bool inside_panel(const Ball& b) { return b.x > M_x && b.x2 < M_x2 && b.y > M_y && b.y2 < M_y2; }

bool overlaps_panel(const Ball& b) { return b.x < M_x2 && b.x2 > M_x && b.y < M_y2 && b.y2 > M_y; }

// A ball crossing the panel's border is turned back; one that overlaps the
// panel while already moving away from it is left to fly out.
void bounce_off_panel(Ball& b) {
  if ((b.x < M_x && b.vx > Fixed(0)) || (b.x2 > M_x2 && b.vx < Fixed(0))) {
    b.vx = -b.vx;
    b.fx += b.vx;
    place(b, Int(b.fx), b.y);
  }
  if ((b.y < M_y && b.vy > Fixed(0)) || (b.y2 > M_y2 && b.vy < Fixed(0))) {
    b.vy = -b.vy;
    b.fy += b.vy;
    place(b, b.x, Int(b.fy));
  }
}

}  // namespace

void InitDemo() {
  for (int k = 0; k < kBalls; ++k) {
    Ball& b = ball[k];
    b.xdir = random_sign();
    b.ydir = random_sign();
    b.speed = kMenuBallSpeed;
    const int a = 30 + random_choice(30);
    b.vx = Fixed::raw(cos_table[a] * kMenuBallSpeed * b.xdir);
    b.vy = Fixed::raw(sin_table[a] * kMenuBallSpeed * b.ydir);
    to_corner(b, k);
  }
}

void BallDemo() {
  for (int k = 0; k < kBalls; ++k) {
    Ball& b = ball[k];
    b.fx += b.vx;
    b.fy += b.vy;
    int32_t nx = Int(b.fx);
    int32_t ny = Int(b.fy);
    bounce_off_edges(b, nx, ny);
    place(b, nx, ny);
    // Tested first, because a ball wholly inside the panel also overlaps it.
    if (inside_panel(b)) {
      to_corner(b, k);
    } else if (overlaps_panel(b)) {
      bounce_off_panel(b);
    }
    PreErase(b.y, b.x, b.y2, b.x2, 1);
    b.Draw();
  }
  Wait_For_Vsync();
  CopyRecsToScreen();
  EraseObjects();
}

int AutoPilot() {
  const Ball* followed = nullptr;
  int16_t best = 0;
  for (const Ball& b : ball) {
    if (b.active != 1) continue;
    // Falling balls count as y, rising ones as -y: falling at 150 beats falling at 100, and any
    // falling ball below the top row beats a rising one.
    const int16_t value = static_cast<int16_t>(b.ydir * b.y);
    if (followed == nullptr || value > best) {
      followed = &b;
      best = value;
    }
  }
  if (followed == nullptr) return 0;
  // Not limited to the playfield here; move_paddle does that.
  return followed->x - paddle.x - DemoMidPt;
}
