#include "icon.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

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
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(side) * side * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const kit::Rgb c = kit::palette::standard(icon.Get(x / scale, y / scale));
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(side);
  image.height = static_cast<png_uint_32>(side);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), side * 3, nullptr) == 0) {
    std::fprintf(stderr, "mkdata: cannot write %s (%s)\n", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}
