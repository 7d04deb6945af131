// SPDX-License-Identifier: GPL-2.0-or-later
// The game's shared objects and globals: the balls, the brick wall, the
// paddle, the players' records, the sprite frames, the dissolve queue, the
// options and the counters of the current life.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/fixed.h"
#include "display/frame.h"

// Something kept in a binary data file. Both operations answer 1 for
// success; this base does nothing and answers 0.
class Loadable {
 public:
  virtual int Load(FILE* f);
  virtual int Save(FILE* f);
  virtual ~Loadable() = default;
};

class Ball : public Scene, public GameObject {
 public:
  Fixed fx;
  Fixed fy;
  Fixed vx;
  Fixed vy;
  // +1 or -1, flipped with vy and vx at every bounce; the signs used when
  // the velocity is rebuilt from the tables.
  int16_t ydir = 0;
  int16_t xdir = 0;
  // From x to the ball's middle column.
  int16_t midpt = 0;
  // 1 from a paddle bounce until the ball no longer overlaps the paddle.
  int16_t touching = 0;
  int16_t speed = 0;

  ~Ball() override = default;
};

class Brick : public AutoScene, public GameObject {
 public:
  int16_t points = 0;

  ~Brick() override = default;
};

class Paddle : public Scene, public GameObject {
 public:
  Paddle() { active = 1; }
  ~Paddle() override = default;
};

constexpr int kBalls = 4;
constexpr int kRows = 6;
constexpr int kColumns = 10;
constexpr int kBricks = kRows * kColumns;

// One player's game. Which bricks still stand is kept here, not in the
// shared brick objects, so that each of two players keeps a wall of their own.
struct Player {
  int16_t nbricks;
  int32_t score;
  // 1 once the score passed 99990; the final score then counts as 99990.
  int16_t maxed;
  int16_t level;
  // Hits each brick still needs, index row * 10 + column; 0: gone.
  std::array<int16_t, kBricks> hits;
  // Also the paddle frame, so it sets the paddle width.
  int16_t difficulty;
  int16_t lives;
  // 1 once the extra life has been given.
  int16_t bonus;

  void activate_bricks();
  void reset_brick_ctrs();
  void draw_bricks();
};

struct BrickCell {
  int16_t row;
  int16_t col;
};

// The ring of bricks whose dissolve is running, oldest at head.
struct DissolveQueue {
  int16_t size = kBricks;
  int16_t count = 0;
  // The next entry to write.
  int16_t tail = 0;
  int16_t head = 0;
  std::array<BrickCell, kBricks> list{};
};

struct Point16 {
  int16_t x;
  int16_t y;
};

extern std::array<Ball, kBalls> ball;
// Index row * 10 + column; row 0 is the bottom row.
extern std::array<Brick, kBricks> brick;
extern Paddle paddle;
extern std::array<Player, 2> player;
extern Player* P;
extern int16_t current_player;
// In the menus the "Players:" index (0 or 1); during a game the count.
extern int16_t num_players;

extern std::array<Frame, 4> Fpaddles;
extern Frame Fball;
// Four per row: index row * 4 + stage; stage 0 is the intact brick.
extern std::array<Frame, 4 * kRows> Fbricks;

extern const std::array<int16_t, 4> Wpaddles;
// Top-left corners of the brick pictures in the sprite sheet.
extern const std::array<Point16, 4 * kRows> ShpList;
// Where the menu's bouncing balls start.
extern const std::array<Point16, kBalls> IBalls;
extern const std::array<const char*, 4> Difficulties;
extern const std::array<const char*, 2> Players;

// Which colour the title letters get next: 0 red, otherwise white.
extern int16_t ColorCycle;
// Play frames since the title letters were last drawn.
extern int16_t CCCtr;

extern int16_t goJuggle;
extern int16_t goStickyBalls;
extern int16_t goMultiHits;
extern int16_t goThru;
extern int16_t goDissolve;

// Speed of the first and third ball launched on the current wall.
extern int16_t base_speed;
// Balls launched since play last started on a wall: the slot of the next.
extern int16_t blaunched;
// Balls in play.
extern int16_t bctr;
extern int16_t Died;
extern int16_t Demo;
// Asks the main loop to start a game.
extern int16_t Begin;
// Asks the next full playfield drawing to fade in.
extern int16_t Fade;
// The high score shown during play, seeded from the best stored score.
extern int32_t high;
// The paddle offset that centres a ball on the paddle.
extern int16_t DemoMidPt;
// Nonzero while a button or Alt is held: sticky balls ride the paddle.
extern int16_t mb;

extern DissolveQueue DBricks;

// A pseudo-random choice from 0 to n - 1, the way every choice is made.
int random_choice(int n);

// Cuts the frames from the sprite sheet on the active page and sets up the
// paddle, balls and bricks. 0 when an image buffer could not be had.
int init_objects();
