// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/motion.h"

#include "core/fixed.h"
#include "game/objects.h"

namespace {

constexpr int kPaddleLeft = 79;
constexpr int kBallLeft = 80;
constexpr int kRightEdge = 319;
constexpr int kTop = 0;
constexpr int kBottom = 199;
constexpr int kLaunchGap = 10;

void fit(SceneData& s) {
  s.x2 = static_cast<int16_t>(s.x + s.width - 1);
  s.y2 = static_cast<int16_t>(s.y + s.height - 1);
}

void move_paddle(int dx) {
  paddle.x = static_cast<int16_t>(paddle.x + dx);
  fit(paddle);
  if (paddle.x < kPaddleLeft) {
    paddle.x = kPaddleLeft;
    fit(paddle);
  }
  if (paddle.x2 > kRightEdge) {
    paddle.x = static_cast<int16_t>(kRightEdge - paddle.width);
    fit(paddle);
  }
}

// Carried balls drop their fractions, so they leave from whole pixels.
void ride(Ball& b, int dx) {
  b.x = static_cast<int16_t>(b.x + dx);
  fit(b);
  b.fx = Fixed(b.x);
  b.fy = Fixed(b.y);
}

void fly(Ball& b) {
  b.fx += b.vx;
  b.fy += b.vy;
  b.x = static_cast<int16_t>(Int(b.fx));
  b.y = static_cast<int16_t>(Int(b.fy));
  fit(b);
}

// The overshoot past a wall is dropped: the ball restarts on the wall.
void bounce_sideways(Ball& b, int x) {
  b.fx = Fixed(x);
  b.x = static_cast<int16_t>(x);
  fit(b);
  b.vx = -b.vx;
  b.xdir = static_cast<int16_t>(-b.xdir);
}

void bounce_vertically(Ball& b, int y) {
  b.fy = Fixed(y);
  b.y = static_cast<int16_t>(y);
  fit(b);
  b.vy = -b.vy;
  b.ydir = static_cast<int16_t>(-b.ydir);
}

// Both apply in one frame when a ball passes a corner.
void reflect_off_walls(Ball& b) {
  if (b.x < kBallLeft) {
    bounce_sideways(b, kBallLeft);
  } else if (b.x2 > kRightEdge) {
    bounce_sideways(b, kRightEdge - b.width);
  }
  if (b.y < kTop) {
    bounce_vertically(b, kTop);
  } else if (b.y2 > kBottom) {
    bounce_vertically(b, kBottom - b.height);
  }
}

}  // namespace

void do_launch() {
  Ball& b = ball[blaunched];
  ++blaunched;
  b.active = 1;
  ++bctr;

  if (random_choice(2) == 1) {
    b.x = static_cast<int16_t>(kRightEdge - b.width);
    b.xdir = -1;
  } else {
    b.x = kBallLeft;
    b.xdir = 1;
  }
  b.ydir = -1;
  b.y = static_cast<int16_t>(paddle.y - b.height - kLaunchGap);

  // The first and third balls on a wall are a step faster than the others.
  b.speed = static_cast<int16_t>(blaunched % 2 == 1 ? base_speed : base_speed - 1);
  int a = 30 + random_choice(30);
  b.vx = Fixed::raw(cos_table[a] * b.speed * b.xdir);
  b.vy = Fixed::raw(sin_table[a] * b.speed * b.ydir);

  b.fx = Fixed(b.x);
  b.fy = Fixed(b.y);
  fit(b);
}

void do_movements(int dx) {
  move_paddle(dx);
  for (Ball& b : ball) {
    if (b.active != 1) continue;
    if (goStickyBalls == 1 && b.touching == 1 && mb != 0) {
      ride(b, dx);
    } else {
      fly(b);
    }
    reflect_off_walls(b);
  }
}
