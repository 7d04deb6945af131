// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/objects.h"

#include <new>

#include "kit/random.h"
#include "kit/video.h"

// Defines the state that the menus, motion and collisions share, and builds the sprites from the
// sheet. init_objects cuts the frames and attaches them to the paddle, balls and bricks; the
// Player methods then prepare and draw a wall. The brick objects are common to both players, while
// the hits that decide which bricks stand belong to each player.
std::array<Ball, kBalls> ball;
std::array<Brick, kBricks> brick;
Paddle paddle;
std::array<Player, 2> player;
Player* P = &player[0];
int16_t current_player = -1;
int16_t num_players = 0;

std::array<Frame, 4> Fpaddles;
Frame Fball;
std::array<Frame, 4 * kRows> Fbricks;

// Indexed by difficulty, so "Easy" plays with 36 pixels and "Argh!!" with 12.
const std::array<int16_t, 4> Wpaddles = {36, 28, 20, 12};
const std::array<Point16, 4 * kRows> ShpList = {{
    {5, 23}, {40, 23}, {76, 23}, {112, 23},
    {5, 38}, {40, 38}, {76, 38}, {112, 38},
    {4, 52}, {40, 52}, {76, 52}, {112, 52},
    {4, 67}, {40, 67}, {76, 67}, {112, 67},
    {4, 81}, {40, 81}, {76, 81}, {112, 81},
    {4, 96}, {40, 96}, {76, 96}, {112, 96},
}};
const std::array<Point16, kBalls> IBalls = {{{7, 7}, {306, 7}, {7, 187}, {306, 187}}};
const std::array<const char*, 4> Difficulties = {"Easy", "Normal", "Hard", "Argh!!"};
const std::array<const char*, 2> Players = {"One", "Two"};

int16_t ColorCycle = 0;
int16_t CCCtr = 0;

int16_t goJuggle = 1;
int16_t goStickyBalls = 0;
int16_t goMultiHits = 0;
int16_t goThru = 0;
int16_t goDissolve = 1;

int16_t base_speed = 0;
int16_t blaunched = 0;
int16_t bctr = 0;
int16_t Died = 0;
int16_t Demo = 0;
int16_t Begin = 0;
int16_t Fade = 0;
int32_t high = 0;
int16_t DemoMidPt = 0;
int16_t mb = 0;

DissolveQueue DBricks;

int Loadable::Load(FILE*) { return 0; }

int Loadable::Save(FILE*) { return 0; }

// Scales by multiplying first: a draw of 16384 with n = 30 gives 15, and 32767 gives 29. The
// product must fit 32 bits, which limits n to about 65,000.
int random_choice(int n) { return static_cast<int32_t>(kit::rand()) * n / 32768; }

namespace {

// The picture in the inclusive page rectangle becomes the frame's image.
// Cutting again, as after a change of mode, replaces an image cut before.
bool cut_frame(Frame& f, int left, int top, int right, int bottom) {
  if (f.owned) delete[] f.image;
  // Cleared before allocating, so a failed cut leaves a null, unowned image that a later call can
  // replace without freeing it twice.
  f.image = nullptr;
  f.dx = 0;
  f.dy = 0;
  f.owned = 0;
  f.height = static_cast<int16_t>(bottom - top + 1);
  f.width = static_cast<int16_t>(right - left + 1);
  f.size = static_cast<int32_t>(fg_imagesiz(f.width, f.height));
  f.byteWidth = static_cast<int16_t>(f.size / f.height);
  f.image = new (std::nothrow) uint8_t[f.size];
  if (f.image == nullptr) return false;
  f.owned = 1;
  // The image is read from its lower-left corner upward, hence bottom and not top.
  fg_move(left, bottom);
  fg_getimage(f.image, f.byteWidth, f.height);
  return true;
}

// Back to the intact picture with the dissolve timing cleared.
void reset_brick(Brick& b) {
  b.SetFrame(0);
  b.delay = 0;
  b.delayCount = 0;
}

}  // namespace

// The sprite sheet must be on the active page. A failed cut does not stop the rest; it only turns
// the answer to 0.
int init_objects() {
  bool all_cut = true;
  P = &player[0];

  for (int k = 0; k < 4; ++k) all_cut &= cut_frame(Fpaddles[k], 24, 7, 24 + Wpaddles[k] - 1, 10);
  paddle.InitScene(4, Fpaddles.data(), 0);

  all_cut &= cut_frame(Fball, 4, 6, 10, 12);
  for (Ball& b : ball) {
    b.InitScene(1, &Fball, 1);
    b.midpt = 3;
  }

  for (int k = 0; k < 4 * kRows; ++k) {
    const Point16& s = ShpList[k];
    all_cut &= cut_frame(Fbricks[k], s.x, s.y, s.x + 23, s.y + 7);
  }

  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      Brick& b = brick[r * kColumns + c];
      b.InitAuto(4, &Fbricks[4 * r], 1, 0, 0);
      b.points = static_cast<int16_t>(100 + 25 * r);
      b.x = static_cast<int16_t>(79 + 24 * c);
      // Bricks touch in a 24 by 8 grid rising from row 0: row 5 has y = 13, and column 9 spans 295
      // to 318. find_brick divides by the same sizes, so they must change together.
      b.y = static_cast<int16_t>(53 - 8 * r);
      b.x2 = static_cast<int16_t>(b.x + 23);
      b.y2 = static_cast<int16_t>(b.y + 7);
    }
  }
  return all_cut ? 1 : 0;
}

void Player::activate_bricks() {
  for (int i = 0; i < kBricks; ++i) {
    // One hit each, or 1 to 3 at random with multiple hits on.
    hits[i] = static_cast<int16_t>(goMultiHits == 0 ? 1 : 1 + random_choice(3));
    reset_brick(brick[i]);
  }
  nbricks = kBricks;
}

// Leaves hits and nbricks alone, so a partly cleared wall stays as it was.
void Player::reset_brick_ctrs() {
  for (Brick& b : brick) reset_brick(b);
}

void Player::draw_bricks() {
  for (int i = 0; i < kBricks; ++i) {
    if (hits[i] == 0) continue;
    const Brick& b = brick[i];
    // Drawing also starts at the lower-left corner, so y2 is passed.
    fg_move(b.x, b.y2);
    fg_drwimage(b.frame->image, b.frame->byteWidth, b.frame->height);
  }
}
