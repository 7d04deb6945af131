// SPDX-License-Identifier: GPL-2.0-or-later
// The work of one play frame without its retrace waits, to be counted by
// callgrind. A wall is set up as a demonstration starts it, then `frames`
// frames run the play loop's steps between its waits: the autopilot, motion,
// drawing, the title's colour change, the refresh and the collisions. A ball
// that is lost is launched again and a cleared wall is filled again outside
// play_frame, so that the frame alone is counted and keeps its load:
//
//   valgrind --tool=callgrind --toggle-collect='*play_frame*' bench_frame DATA_DIR BALLS FRAMES
//
// The collected instructions divided by FRAMES are the cost of one frame.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/dirty.h"
#include "display/graphic.h"
#include "game/attract.h"
#include "game/collisions.h"
#include "game/motion.h"
#include "game/objects.h"
#include "game/playfield.h"
#include "game/sounds.h"
#include "kit/host.h"
#include "kit/random.h"
#include "kit/video.h"

namespace {

constexpr int kTitleFrames = 90;

__attribute__((noinline)) void play_frame() {
  do_movements(AutoPilot());
  draw_hidden();
  if (++CCCtr > kTitleFrames) draw_title();
  CopyRecsToScreen();
  EraseObjects();
  do_collisions();
}

// Launches from the first free slot until `balls` are in play.
void keep_balls(int balls) {
  Died = 0;
  for (int slot = 0; slot < balls && bctr < balls; ++slot) {
    if (ball[slot].active) continue;
    blaunched = static_cast<int16_t>(slot);
    do_launch();
  }
  blaunched = static_cast<int16_t>(balls);
}

void keep_wall() {
  if (P->nbricks > 0 || DBricks.count != 0) return;
  P->activate_bricks();
  draw_orig();
}

bool set_up(const std::string& data) {
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  kit::srand(1);
  g.Init(19, 0, nullptr);
  InitDirtyPages();
  fg_move(0, fg_getmaxy());
  if (fg_dispfile((data + "/brick2.dat").c_str(), 320, 0) != 0 || init_objects() != 1) return false;
  fg_erase();
  Erase.Empty();
  Dirty.Empty();

  Sound = 0;
  Demo = 1;
  Fade = 0;
  num_players = 1;
  current_player = 0;
  P = &player[0];
  P->score = 0;
  P->lives = 3;
  P->level = 1;
  P->activate_bricks();
  paddle.SetFrame(P->difficulty);
  DemoMidPt = static_cast<int16_t>((paddle.width - 7) / 2);
  P->reset_brick_ctrs();
  draw_orig();

  paddle.x = static_cast<int16_t>((230 - paddle.width) / 2 + 90);
  paddle.y = static_cast<int16_t>(fg_getmaxy() - 15);
  paddle.x2 = static_cast<int16_t>(paddle.x + paddle.width - 1);
  paddle.y2 = static_cast<int16_t>(paddle.y + paddle.height - 1);
  base_speed = 3;
  bctr = 0;
  DBricks.count = DBricks.tail = DBricks.head = 0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_frame DATA_DIR BALLS FRAMES\n");
    return 2;
  }
  const int balls = std::atoi(argv[2]);
  const long frames = std::atol(argv[3]);
  if (balls < 1 || balls > kBalls || frames < 1) {
    std::fprintf(stderr, "bench_frame: BALLS is 1 to %d, FRAMES at least 1\n", kBalls);
    return 2;
  }
  if (!set_up(argv[1])) {
    std::fprintf(stderr, "bench_frame: cannot set up the wall from %s\n", argv[1]);
    return 1;
  }
  long relaunches = 0;
  for (long f = 0; f < frames; ++f) {
    const int before = bctr;
    keep_balls(balls);
    if (f > 0) relaunches += bctr - before;
    keep_wall();
    play_frame();
  }
  std::printf("frames %ld balls %d relaunches %ld score %ld\n", frames, balls, relaunches,
              static_cast<long>(P->score));
  return 0;
}
