// SPDX-License-Identifier: GPL-2.0-or-later
// The game's sprites: the paddle, the ball and the bricks with their dissolve,
// drawn into a canvas and laid out as the sprite sheet the game cuts them from.
#pragma once

#include "canvas.h"

// The three shades of one brick row: lit edge, face and shadowed edge.
struct Hue {
  int light;
  int face;
  int dark;
};

// Row 0 is the bottom row of the wall, row 5 the top.
Hue RowHue(int row);

constexpr int kBrickWidth = 24;
constexpr int kBrickHeight = 8;
constexpr int kPaddleWidth = 36;
constexpr int kPaddleHeight = 4;
constexpr int kBallSize = 7;

// Each takes the top-left corner of the sprite.
void DrawPaddle(Canvas& canvas, int x, int y);
void DrawBall(Canvas& canvas, int x, int y);
// Stage 0 is the intact brick; stages 1 to 3 crumble it away.
void DrawBrick(Canvas& canvas, int x, int y, int row, int stage);

void DrawSpriteSheet(Canvas& canvas);
