// SPDX-License-Identifier: GPL-2.0-or-later
// Steering the paddle after the ball, for the pilots that play whole games
// headless (the pilot tool and the long-game test). They read the game's
// state and the mouse without touching either, so a replay of their input
// plays the very same game.
#pragma once

#include "game/objects.h"
#include "kit/host.h"

// The ball in play that is coming down lowest: the one to catch next; null
// when none is in play.
inline const Ball* ball_to_follow() {
  const Ball* followed = nullptr;
  for (const Ball& b : ball) {
    if (b.active != 1) continue;
    if (followed == nullptr || b.ydir * b.y > followed->ydir * followed->y) followed = &b;
  }
  return followed;
}

// The mouse motion that brings the paddle to `target`, from where the
// mouse is now; 0 when it is there already.
inline int motion_to(int target) {
  int x = 0, y = 0, buttons = 0;
  kit::mouse_peek(&x, &y, &buttons);
  return 160 + target - paddle.x - x;
}
