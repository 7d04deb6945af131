// SPDX-License-Identifier: GPL-2.0-or-later
#include "sprites.h"

#include <algorithm>
#include <array>

namespace {

// Top row red down to a magenta bottom row: the rainbow runs from the most
// valuable bricks to the cheapest.
constexpr std::array<Hue, 6> kRowHues = {{
    {15, 13, 5},   // row 0, magenta
    {15, 9, 1},    // row 1, blue
    {15, 11, 3},   // row 2, cyan
    {15, 10, 2},   // row 3, green
    {15, 14, 6},   // row 4, yellow
    {15, 12, 4},   // row 5, red
}};

// The ball, lit from the upper left: 'f' white, '7' light grey, '8' dark grey.
constexpr std::array<const char*, kBallSize> kBall = {{
    "..777..",
    ".7ff77.",
    "7ff7778",
    "7f77778",
    "7777788",
    ".77788.",
    "..888..",
}};

// Where the paddle's right end falls for each of the four widths.
bool IsPaddleEnd(int column) { return column == 11 || column == 19 || column == 27 || column == 35; }

int PaddleBody(int row) {
  static const int kRows[kPaddleHeight] = {15, 7, 7, 8};
  return kRows[row];
}

int PaddleCap(int row) { return row < 2 ? 12 : 4; }

// One column of the paddle. Any width cut at a right end shows a red band and a
// rounded tip there, so the narrow paddles are as finished as the wide one.
int PaddlePixel(int column, int row) {
  const bool edgeRow = row == 0 || row == kPaddleHeight - 1;
  if (column == 0 || IsPaddleEnd(column)) return edgeRow ? 0 : PaddleCap(row);
  if (column == 1 || IsPaddleEnd(column + 1)) return PaddleCap(row);
  return PaddleBody(row);
}

int IntactBrickPixel(const Hue& hue, int x, int y) {
  const int right = kBrickWidth - 1;
  const int bottom = kBrickHeight - 1;
  if (y == bottom || x == right) return hue.dark;
  if (y == 0 || x == 0) return hue.light;
  return hue.face;
}

// A brick breaks along the borders of a handful of irregular chunks.
struct Chunks {
  static constexpr int kCount = 8;
  std::array<std::array<int, kBrickWidth>, kBrickHeight> id;
  std::array<int, kCount> fallOrder;  // the first chunk falls first
};

Chunks SplitBrick(int row) {
  Dice dice(1009u + 7919u * static_cast<uint32_t>(row));
  std::array<int, Chunks::kCount> sx;
  std::array<int, Chunks::kCount> sy;
  for (int k = 0; k < Chunks::kCount; ++k) {
    sx[k] = (k % 4) * 6 + dice.Roll(6);
    sy[k] = (k / 4) * 4 + dice.Roll(4);
  }
  Chunks chunks;
  for (int y = 0; y < kBrickHeight; ++y) {
    for (int x = 0; x < kBrickWidth; ++x) {
      int best = 0;
      int bestDistance = 1 << 30;
      for (int k = 0; k < Chunks::kCount; ++k) {
        const int d = (x - sx[k]) * (x - sx[k]) + 3 * (y - sy[k]) * (y - sy[k]);
        if (d < bestDistance) {
          bestDistance = d;
          best = k;
        }
      }
      chunks.id[y][x] = best;
    }
  }
  for (int k = 0; k < Chunks::kCount; ++k) chunks.fallOrder[k] = k;
  for (int k = Chunks::kCount - 1; k > 0; --k) std::swap(chunks.fallOrder[k], chunks.fallOrder[dice.Roll(k + 1)]);
  return chunks;
}

int ChunkAt(const Chunks& chunks, int x, int y) {
  if (x < 0 || x >= kBrickWidth || y < 0 || y >= kBrickHeight) return -1;
  return chunks.id[y][x];
}

// A crack runs wherever the chunk to the right or below is another one.
bool OnCrack(const Chunks& chunks, int x, int y) {
  const int id = chunks.id[y][x];
  const int right = ChunkAt(chunks, x + 1, y);
  const int below = ChunkAt(chunks, x, y + 1);
  return (right >= 0 && right != id) || (below >= 0 && below != id);
}

// A loose fragment loses its outer pixels as it crumbles.
bool OnChunkRim(const Chunks& chunks, int x, int y) {
  const int id = chunks.id[y][x];
  return ChunkAt(chunks, x - 1, y) != id || ChunkAt(chunks, x + 1, y) != id || ChunkAt(chunks, x, y - 1) != id ||
         ChunkAt(chunks, x, y + 1) != id;
}

int FallenChunks(int stage) {
  static const int kFallen[4] = {0, 1, 4, 6};
  return kFallen[stage];
}

bool HasFallen(const Chunks& chunks, int id, int stage) {
  for (int k = 0; k < FallenChunks(stage); ++k)
    if (chunks.fallOrder[k] == id) return true;
  return false;
}

// What is left of the brick at one pixel in one stage: cracks open first, then
// chunks drop out, and the last fragments sag downward and lose their shine.
int DissolvedBrickPixel(const Hue& hue, const Chunks& chunks, int x, int y, int stage) {
  if (stage == 1) {
    if (OnCrack(chunks, x, y) || HasFallen(chunks, chunks.id[y][x], stage)) return 0;
    return IntactBrickPixel(hue, x, y);
  }
  const int sag = stage - 1;
  const int sy = y - sag;
  if (sy < 0) return 0;
  const int id = chunks.id[sy][x];
  if (HasFallen(chunks, id, stage) || OnCrack(chunks, x, sy) || OnChunkRim(chunks, x, sy)) return 0;
  const int colour = IntactBrickPixel(hue, x, sy);
  if (stage == 2) return colour == hue.light ? hue.face : colour;
  return Bayer(x, y) < 10 ? hue.dark : hue.face;
}

}  // namespace

Hue RowHue(int row) { return kRowHues[row]; }

void DrawPaddle(Canvas& canvas, int x, int y) {
  for (int row = 0; row < kPaddleHeight; ++row)
    for (int column = 0; column < kPaddleWidth; ++column) canvas.Set(x + column, y + row, PaddlePixel(column, row));
}

void DrawBall(Canvas& canvas, int x, int y) {
  for (int row = 0; row < kBallSize; ++row) {
    for (int column = 0; column < kBallSize; ++column) {
      const char c = kBall[row][column];
      if (c != '.') canvas.Set(x + column, y + row, c == 'f' ? 15 : c - '0');
    }
  }
}

void DrawBrick(Canvas& canvas, int x, int y, int row, int stage) {
  const Hue hue = RowHue(row);
  const Chunks chunks = SplitBrick(row);
  for (int by = 0; by < kBrickHeight; ++by) {
    for (int bx = 0; bx < kBrickWidth; ++bx) {
      const int colour =
          stage == 0 ? IntactBrickPixel(hue, bx, by) : DissolvedBrickPixel(hue, chunks, bx, by, stage);
      canvas.Set(x + bx, y + by, colour);
    }
  }
}

void DrawSpriteSheet(Canvas& canvas) {
  // Top-left corners of the brick frames where the game cuts them, four stages to a row.
  static const int kBrickCorners[6][4][2] = {
      {{5, 23}, {40, 23}, {76, 23}, {112, 23}}, {{5, 38}, {40, 38}, {76, 38}, {112, 38}},
      {{4, 52}, {40, 52}, {76, 52}, {112, 52}}, {{4, 67}, {40, 67}, {76, 67}, {112, 67}},
      {{4, 81}, {40, 81}, {76, 81}, {112, 81}}, {{4, 96}, {40, 96}, {76, 96}, {112, 96}},
  };
  DrawPaddle(canvas, 24, 7);
  DrawBall(canvas, 4, 6);
  for (int row = 0; row < 6; ++row)
    for (int stage = 0; stage < 4; ++stage)
      DrawBrick(canvas, kBrickCorners[row][stage][0], kBrickCorners[row][stage][1], row, stage);
}
