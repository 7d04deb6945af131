// SPDX-License-Identifier: GPL-2.0-or-later
#include "opening.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "sprites.h"

namespace {

// A corner in the letter's own box, x to the right and y downward, before the lean is applied.
struct Point {
  float x;
  float y;
};

using Polygon = std::vector<Point>;

// A letter is filled polygons, some of which cut holes, in a 30 x 36 box.
struct Part {
  Polygon outline;
  bool hole;
};

using Letter = std::vector<Part>;

constexpr int kLetterWidth = 30;
constexpr int kLetterHeight = 36;
constexpr int kLetterGap = 5;
constexpr int kTitleTop = 5;
// The letters lean forward: the top of a letter sits this far right of its foot.
constexpr float kLean = 7.0f;

Part Box(float left, float top, float right, float bottom) {
  return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, false};
}

Part Shape(Polygon outline) { return {std::move(outline), false}; }
Part Hole(Polygon outline) { return {std::move(outline), true}; }

Letter LetterV() { return {Shape({{0, 0}, {8, 0}, {19, 36}, {11, 36}}), Shape({{22, 0}, {30, 0}, {19, 36}, {11, 36}})}; }

// The hole has to follow the outline it cuts; listed first, it would be filled in again by
// InLetter.
Letter LetterO() {
  return {Shape({{9, 0}, {21, 0}, {30, 9}, {30, 27}, {21, 36}, {9, 36}, {0, 27}, {0, 9}}),
          Hole({{12, 8}, {18, 8}, {22, 12}, {22, 24}, {18, 28}, {12, 28}, {8, 24}, {8, 12}})};
}

Letter LetterR() {
  return {Box(0, 0, 8, 36), Shape({{0, 0}, {22, 0}, {30, 7}, {30, 14}, {23, 21}, {0, 21}}),
          Hole({{8, 7}, {19, 7}, {22, 9}, {22, 12}, {19, 14}, {8, 14}}), Shape({{12, 19}, {21, 19}, {30, 36}, {21, 36}})};
}

Letter LetterT() { return {Box(0, 0, 30, 8), Box(11, 0, 19, 36)}; }

Letter LetterE() { return {Box(0, 0, 8, 36), Box(0, 0, 30, 8), Box(0, 14, 24, 22), Box(0, 28, 30, 36)}; }

Letter LetterL() { return {Box(0, 0, 8, 36), Box(0, 28, 30, 36)}; }

Letter LetterI() { return {Box(11, 0, 19, 36), Box(4, 0, 26, 8), Box(4, 28, 26, 36)}; }

Letter LetterX() {
  return {Shape({{0, 0}, {9, 0}, {30, 36}, {21, 36}}), Shape({{21, 0}, {30, 0}, {9, 36}, {0, 36}})};
}

// Counts the edges that cross the point's row to its right; an odd number means inside. In a box
// from x 0 to 30, a point at x 4.5 has just the right edge beyond it, so it is inside. Comparing
// both ends with the same > counts a shared corner once and skips level edges, which would
// otherwise divide by zero.
bool InPolygon(const Polygon& polygon, float x, float y) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point& a = polygon[i];
    const Point& b = polygon[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Later parts win, so a hole cuts only the strokes listed before it.
bool InLetter(const Letter& letter, float x, float y) {
  bool inside = false;
  for (const Part& part : letter)
    if (InPolygon(part.outline, x, y)) inside = !part.hole;
  return inside;
}

using Mask = std::array<std::array<bool, kWidth>, kHeight>;

// Points off the screen read as unset, so the passes in DrawTitle can look at neighbours without
// checking the edges.
bool MaskAt(const Mask& mask, int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight && mask[y][x]; }

// The writes are not bounds-checked, so left must keep the whole name on the screen. With the 19
// that DrawTitle passes, they stay within columns 17 to 302.
Mask TitleMask(int left) {
  const std::array<Letter, 8> name = {LetterV(), LetterO(), LetterR(), LetterT(),
                                      LetterE(), LetterL(), LetterI(), LetterX()};
  Mask mask{};
  for (std::size_t k = 0; k < name.size(); ++k) {
    const int letterLeft = left + static_cast<int>(k) * (kLetterWidth + kLetterGap);
    for (int y = 0; y < kLetterHeight; ++y) {
      // The sample point moves left by this much, which leans the letter right: about 6.9 pixels
      // in the top row and 0.1 in the bottom one.
      const float shear = kLean * (kLetterHeight - y - 0.5f) / kLetterHeight;
      for (int x = -2; x < kLetterWidth + static_cast<int>(kLean) + 2; ++x) {
        // Tests pixel centres. It only ever sets pixels, because the sampled ranges of
        // neighbouring letters overlap and clearing would erase part of the letter before.
        if (InLetter(name[k], x + 0.5f - shear, y + 0.5f)) mask[kTitleTop + y][letterLeft + x] = true;
      }
    }
  }
  return mask;
}

// Hot at the top of the letters, cooling toward their feet, mixed by dithering
// where one colour gives way to the next.
int FaceColour(int x, int y) {
  static const int kStops[] = {15, 14, 14, 12, 12, 4};
  constexpr int kSteps = sizeof kStops / sizeof kStops[0] - 1;
  const int depth = y - kTitleTop;
  // Depth in sixteenths of a step. At depth 3 it is 240 / 35 = 6, so band 0 with remainder 6: 6
  // pixels of 16 take colour 14 and the rest 15.
  const int scaled = depth * kSteps * 16 / (kLetterHeight - 1);
  const int band = scaled / 16;
  // The bottom row reaches 80, which is band 5, and there is no further stop to mix with.
  if (band >= kSteps) return kStops[kSteps];
  return Bayer(x, y) < scaled % 16 ? kStops[band + 1] : kStops[band];
}

// The default serves colour 4, the one face colour without a case of its own.
int ShadeOf(int colour) {
  switch (colour) {
    case 15: return 7;
    case 14: return 6;
    case 12: return 4;
    default: return 5;
  }
}

void DrawTitle(Canvas& canvas) {
  // 240 + 35 + 7 = 282 pixels, which puts the first letter at column 19.
  const int titleWidth = 8 * kLetterWidth + 7 * kLetterGap + static_cast<int>(kLean);
  const Mask face = TitleMask((kWidth - titleWidth) / 2);
  constexpr int kDepth = 4;
  // The solid is the face plus its copies shifted one to four pixels down and right, which gives
  // the letters their thickness.
  Mask solid = face;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int d = 1; d <= kDepth; ++d)
        if (MaskAt(face, x - d, y - d)) solid[y][x] = true;

  // Blackens the pixels that touch the solid, corners included, so that bands and stars do not run
  // into the letters.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (solid[y][x]) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (MaskAt(solid, x + dx, y + dy)) canvas.Set(x, y, 0);
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!solid[y][x] || face[y][x]) continue;
      // Finds the nearest face pixel up and to the left. One exists within kDepth, or the pixel
      // would not be in solid. The two nearer steps get colour 5, the farther two colour 1.
      int d = 1;
      while (d < kDepth && !MaskAt(face, x - d, y - d)) ++d;
      canvas.Set(x, y, d <= 2 ? 5 : 1);
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!face[y][x]) continue;
      int colour = FaceColour(x, y);
      // The top and left edges are tested first, so a pixel that is also on a lower or right edge
      // stays bright.
      if (!MaskAt(face, x, y - 1) || !MaskAt(face, x - 1, y)) colour = 15;
      else if (!MaskAt(face, x, y + 1) || !MaskAt(face, x + 1, y)) colour = ShadeOf(colour);
      canvas.Set(x, y, colour);
    }
  }
}

// The middle of the screen, where the main menu opens, gets only faint stars.
bool InMenuArea(int x, int y) { return x >= 56 && x <= 264 && y >= 42 && y <= 158; }

void DrawStars(Canvas& canvas) {
  Dice dice(20240601u);
  for (int k = 0; k < 260; ++k) {
    const int x = dice.Roll(kWidth);
    const int y = dice.Roll(kHeight);
    // All three rolls come before any test, so a change to the menu area does not shift the stars
    // that follow.
    const int kind = dice.Roll(100);
    if (InMenuArea(x, y)) {
      // Of 100 kinds, 20 give colour 1, 35 give colour 8 and 45 draw nothing.
      if (kind < 55) canvas.Set(x, y, kind < 20 ? 1 : 8);
      continue;
    }
    if (kind < 60) {
      canvas.Set(x, y, 8);
    } else if (kind < 80) {
      canvas.Set(x, y, 1);
    } else if (kind < 94) {
      canvas.Set(x, y, kind < 88 ? 7 : 9);
    } else {
      // The six highest kinds become a bright star with four dim arms; arms off the screen are
      // dropped by Set.
      canvas.Set(x, y, 15);
      canvas.Set(x - 1, y, 8);
      canvas.Set(x + 1, y, 8);
      canvas.Set(x, y - 1, 8);
      canvas.Set(x, y + 1, 8);
    }
  }
}

// Faint dark-blue bands that thin out toward the middle of the screen.
void DrawBands(Canvas& canvas) {
  for (int y = 0; y < kHeight; ++y) {
    // Density is in sixteenths: 4 of 16 pixels in the top row, none from row 20 on. At the bottom
    // it starts again at row 132 and reaches 4 at row 151, below which DrawWall paints over it.
    int density = 0;
    if (y < 24) density = (24 - y) / 5;
    if (y > 126) density = (y - 126) / 6;
    for (int x = 0; x < kWidth; ++x)
      if (Bayer(x, y) < density) canvas.Set(x, y, 1);
  }
}

constexpr int kWallTop = 153;
constexpr int kWallBrickWidth = 20;
constexpr int kWallBrickHeight = 5;

// A small brick of the wall, with a one-pixel mortar gap on its right and below.
void DrawWallBrick(Canvas& canvas, int left, int top, const Hue& hue) {
  // One pixel off for the inclusive edge and one for the gap, so the brick itself is 19 by 4.
  const int right = left + kWallBrickWidth - 2;
  const int bottom = top + kWallBrickHeight - 2;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      int colour = hue.face;
      // The dark edges are tested first and so take the top-right and bottom-left corners.
      if (y == bottom || x == right) colour = hue.dark;
      else if (y == top || x == left) colour = hue.light;
      canvas.Set(x, y, colour);
    }
  }
}

// Bricks already knocked out of the wall, by wall row (0 the bottom) and column.
bool IsBroken(int row, int column) {
  return (row == 0 && (column == 8 || column == 9)) || (row == 1 && (column == 8 || column == 9)) ||
         (row == 2 && column == 8) || (row == 0 && column == 3) || (row == 5 && column == 12);
}

void DrawWall(Canvas& canvas) {
  // Clears everything from one row above the wall downward; the black left between the bricks is
  // the mortar.
  canvas.FillRect(0, kWallTop - 1, kWidth - 1, kHeight - 1, 0);
  for (int row = 0; row < 6; ++row) {
    const int top = kWallTop + (5 - row) * kWallBrickHeight;
    // Odd rows start half a brick, 10 pixels, off the left edge.
    const int offset = row % 2 == 0 ? 0 : -kWallBrickWidth / 2;
    // The one extra column fills the right end of the shifted rows, where it starts at 310. On
    // even rows it starts at 320 and Set ignores it.
    for (int column = 0; column <= kWidth / kWallBrickWidth; ++column) {
      if (IsBroken(row, column)) continue;
      DrawWallBrick(canvas, offset + column * kWallBrickWidth, top, RowHue(row));
    }
  }
}

// A ball just out of the gap in the wall, falling toward the paddle, with the
// dotted path it came along.
void DrawPlay(Canvas& canvas) {
  const int ballX = 196;
  const int ballY = 185;
  // Left, top and colour of each two-by-two dot.
  static const int kTrail[][3] = {{172, 168, 8}, {179, 174, 8}, {186, 179, 7}};
  for (const auto& dot : kTrail) canvas.FillRect(dot[0], dot[1], dot[0] + 1, dot[1] + 1, dot[2]);
  // Chips of the knocked-out bricks, still falling.
  static const int kChips[][3] = {{163, 185, 13}, {171, 189, 9}, {158, 192, 5}, {177, 194, 11}, {166, 197, 13}};
  for (const auto& chip : kChips) canvas.FillRect(chip[0], chip[1], chip[0] + 1, chip[1], chip[2]);
  DrawBall(canvas, ballX, ballY);
  DrawPaddle(canvas, 204, 194);
}

}  // namespace

// Each layer paints over those before it, so the order matters. The title comes after the stars to
// blank those around its letters, and the play comes last because DrawWall's black fill would
// erase it.
void DrawOpeningScreen(Canvas& canvas) {
  DrawBands(canvas);
  DrawStars(canvas);
  DrawTitle(canvas);
  DrawWall(canvas);
  DrawPlay(canvas);
}
