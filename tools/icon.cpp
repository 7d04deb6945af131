// SPDX-License-Identifier: GPL-2.0-or-later
#include "icon.h"

#include <cstdio>
#include <vector>

#include "host/png.h"
#include "kit/palette.h"
#include "sprites.h"

namespace {

// Copies a part of one canvas into another, leaving out colour 0 as the game
// does with its sprites.
void Paste(Canvas& to, int x, int y, const Canvas& from, int width, int height) {
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const int colour = from.Get(column, row);
      if (colour != 0) to.Set(x + column, y + row, colour);
    }
  }
}

void Brick(Canvas& canvas, int x, int y, int row) {
  Canvas brick;
  DrawBrick(brick, 0, 0, row, 0);
  for (int by = 0; by < kBrickHeight; ++by)
    for (int bx = 0; bx < kBrickWidth; ++bx)
      if (x + bx >= 0 && x + bx < kIconSize) canvas.Set(x + bx, y + by, brick.Get(bx, by));
}

}  // namespace

void DrawIcon(Canvas& canvas) {
  canvas.FillRect(0, 0, kIconSize - 1, kIconSize - 1, 0);
  // Two courses of the top of the wall, laid like masonry.
  Brick(canvas, -8, 3, 5);
  Brick(canvas, 16, 3, 5);
  Brick(canvas, -20, 11, 4);
  Brick(canvas, 4, 11, 4);
  Brick(canvas, 28, 11, 4);
  Canvas ball;
  DrawBall(ball, 0, 0);
  Paste(canvas, 18, 18, ball, kBallSize, kBallSize);
  // The paddle of the Hard setting, 20 pixels wide.
  Canvas paddle;
  DrawPaddle(paddle, 0, 0);
  Paste(canvas, 6, 27, paddle, 20, kPaddleHeight);
}

bool WriteIcon(const std::string& path, const Canvas& icon, int scale) {
  const int side = kIconSize * scale;
  std::vector<kit::Rgb> rgb;
  rgb.reserve(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) rgb.push_back(kit::palette::standard(icon.Get(x / scale, y / scale)));
  }
  // A picture is always written as a new file; the build's own icon from
  // an earlier build goes first.
  std::remove(path.c_str());
  std::string error;
  if (!host::write_png(path, rgb.data(), side, side, &error)) {
    std::fprintf(stderr, "mkdata: %s\n", error.c_str());
    return false;
  }
  return true;
}
