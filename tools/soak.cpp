// SPDX-License-Identifier: GPL-2.0-or-later
// The soak: plays many headless demonstration games in one process and checks
// the game's invariants after every frame.
//
//   soak [--games N] [--seed S] [--cap FRAMES] [--data DIR]
//
// Game i plays configuration i mod 768: every combination of the five
// options, one and two players and each of the twelve starting levels, with
// the four difficulties taking turns from one round of 768 to the next. The
// 256-, 16- and 4-colour modes take turns from one game to the next, shifted
// by one in every round. Beside the rules, the refresh is checked in every
// mode: after each copy to the screen the visual page must equal the hidden
// page, and after each erase the playfield of the hidden page must equal the
// background page, or a moving object left a trail. Each
// game gets a seed drawn from the master seed S; the demonstration chooses
// its level with the first pseudo-random number, so the seed is moved on
// until that number gives the level wanted (the first frame checks it did).
// A game that has not ended after FRAMES frames (default 20000) is ended
// with Esc and counted. Prints the games, frames and failed checks, with the
// first failures; exits 1 when a check failed.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/dirty.h"
#include "display/graphic.h"
#include "game/objects.h"
#include "game/play.h"
#include "game/sounds.h"
#include "game/startup.h"
#include "game/trace.h"
#include "input/input.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/random.h"
#include "kit/video.h"

namespace {

constexpr int kOptionSets = 32;
constexpr int kLevels = 12;
constexpr int kConfigurations = kOptionSets * 2 * kLevels;
constexpr int kDifficulties = 4;
constexpr int kEscScan = 1;
constexpr int kShownFailures = 10;

// The playfield as the motion rules bound it.
constexpr int kBallLeft = 80;
constexpr int kPaddleLeft = 79;
constexpr int kRightEdge = 319;
constexpr int kTop = 0;
constexpr int kMaxScore = 99990;

// The playfield with its right and bottom border, which balls may touch.
constexpr int kPlayfieldLeft = 79;

struct Mode {
  kit::Adapter adapter;
  int number;
};
constexpr std::array<Mode, 3> kModes = {{{kit::Adapter::vga, 19}, {kit::Adapter::ega, 13}, {kit::Adapter::cga, 4}}};

struct Config {
  int options;  // bit 0 Sticky, 1 Break-thru, 2 Must Juggle, 3 Dissolve, 4 Multiple Hits
  int players;
  int level;
  int difficulty;
  Mode mode;
};

Config config_of(long game) {
  const int c = static_cast<int>(game % kConfigurations);
  const long round = game / kConfigurations;
  return Config{c % kOptionSets, (c / kOptionSets) % 2 + 1, c / (kOptionSets * 2) + 1,
                static_cast<int>(round % kDifficulties), kModes[(game + round) % kModes.size()]};
}

// The master sequence of seeds, apart from the game's own generator.
uint64_t splitmix(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// The demonstration's level from the first number of this seed.
int first_level(unsigned seed) {
  kit::srand(seed);
  return 1 + static_cast<int>(static_cast<int32_t>(kit::rand()) * kLevels / 32768);
}

unsigned seed_for_level(unsigned seed, int level) {
  while (first_level(seed) != level) ++seed;
  return seed;
}

struct Tally {
  long games = 0;
  long frames = 0;
  long capped = 0;
};

struct Run {
  long cap = 20000;
  long games = 0;
  long frames = 0;
  long capped = 0;
  long failures = 0;
  // Index level - 1.
  std::array<Tally, kLevels> levels{};
};

struct Game {
  long index = 0;
  unsigned seed = 0;
  Config config{};
  long frame = 0;
  int32_t score = 0;
  std::array<int16_t, kBricks> hits{};
};

Run run;
Game game;

void report(const char* kind, const char* what, long value) {
  std::printf("%s game %ld seed %u mode %d level %d options %d players %d difficulty %d frame %ld: %s (%ld)\n",
              kind, game.index, game.seed, game.config.mode.number, game.config.level, game.config.options,
              game.config.players, game.config.difficulty, game.frame, what, value);
}

void fail(const char* what, long value) {
  if (run.failures++ < kShownFailures) report("FAIL", what, value);
}

void check_balls() {
  int in_play = 0;
  for (const Ball& b : ball) {
    if (b.active != 1) continue;
    ++in_play;
    // A ball whose top is below the paddle is out of play by the end of the
    // frame, so no ball in play reaches the bottom wall.
    if (b.x < kBallLeft) fail("ball left of the playfield", b.x);
    if (b.x2 > kRightEdge) fail("ball right of the playfield", b.x2);
    if (b.y < kTop) fail("ball above the playfield", b.y);
    if (b.y > paddle.y2) fail("ball below the paddle still in play", b.y);
    if (b.x2 != b.x + b.width - 1 || b.y2 != b.y + b.height - 1) fail("ball corners out of step", b.x2);
  }
  if (bctr != in_play) fail("bctr differs from the balls in play", bctr);
}

void check_paddle() {
  if (paddle.x < kPaddleLeft) fail("paddle left of its limit", paddle.x);
  if (paddle.x2 > kRightEdge) fail("paddle right of its limit", paddle.x2);
  if (paddle.x2 != paddle.x + paddle.width - 1) fail("paddle x2 out of step", paddle.x2);
  if (paddle.y != fg_getmaxy() - 15) fail("paddle left its row", paddle.y);
}

void check_wall() {
  int standing = 0;
  for (int16_t h : P->hits) standing += h != 0 ? 1 : 0;
  if (P->nbricks != standing) fail("nbricks differs from the standing bricks", P->nbricks);
  if (DBricks.count < 0 || DBricks.count > kBricks) fail("dissolve queue count out of range", DBricks.count);
}

// The score moves by the points of the bricks broken in this frame, and
// past the ceiling it starts again from 0 with maxed set.
void check_score() {
  long points = 0;
  for (int i = 0; i < kBricks; ++i) {
    if (game.hits[i] != 0 && P->hits[i] == 0) points += 100 + 25 * (i / kColumns);
  }
  const long expected = game.score + points;
  if (expected > kMaxScore) {
    if (P->maxed != 1 || P->score > points) fail("score past the ceiling not restarted", P->score);
  } else if (P->score != expected) {
    fail("score moved by other than brick points", P->score - game.score);
  }
}

// Pixels that differ between two pages in columns `left` to 319.
long differing_pixels(int pageA, int pageB, int left) {
  const uint8_t* a = kit::page_pixels(pageA);
  const uint8_t* b = kit::page_pixels(pageB);
  const size_t width = static_cast<size_t>(kit::kPageWidth - left);
  long differing = 0;
  for (int y = 0; y < kit::kPageHeight; ++y) {
    if (std::memcmp(a + y * kit::kPageWidth + left, b + y * kit::kPageWidth + left, width) == 0) continue;
    for (int x = left; x < kit::kPageWidth; ++x) {
      const int at = y * kit::kPageWidth + x;
      differing += a[at] != b[at] ? 1 : 0;
    }
  }
  return differing;
}

void after_copy() {
  const long differing = differing_pixels(g.visualPage, g.hiddenPage, 0);
  if (differing != 0) fail("visual page differs from the hidden page after a copy", differing);
}

void after_erase() {
  const long differing = differing_pixels(g.hiddenPage, g.backgroundPage, kPlayfieldLeft);
  if (differing != 0) fail("hidden playfield differs from the background after an erase", differing);
}

void after_frame() {
  ++game.frame;
  ++run.frames;
  if (game.frame == 1) {
    if (P->level != game.config.level) fail("the demonstration chose another level", P->level);
    if (P->score != 0) fail("score not 0 at the first frame", P->score);
  } else {
    check_score();
  }
  check_balls();
  check_paddle();
  check_wall();
  game.score = P->score;
  game.hits = P->hits;
  if (game.frame == run.cap) {
    if (run.capped++ < kShownFailures) report("CAPPED", "bricks left", P->nbricks);
    kit::key_down(kEscScan);
  }
}

bool set_up(const std::string& data, const Config& c) {
  kit::reset();
  kit::set_adapter(c.mode.adapter);
  g.Init(c.mode.number, 0, nullptr);
  Timie[2] = 12800;
  Timie[0] = static_cast<int16_t>(fg_measure());
  InitDirtyPages();
  IO.Setup();
  fg_move(0, fg_getmaxy());
  if (fg_dispfile((data + "/brick2.dat").c_str(), 320, 0) != 0 || init_objects() != 1) return false;
  Erase.Empty();
  Dirty.Empty();

  goStickyBalls = (c.options & 1) ? 1 : 0;
  goThru = (c.options & 2) ? 1 : 0;
  goJuggle = (c.options & 4) ? 1 : 0;
  goDissolve = (c.options & 8) ? 1 : 0;
  goMultiHits = (c.options & 16) ? 1 : 0;
  for (Player& p : player) p.difficulty = static_cast<int16_t>(c.difficulty);
  num_players = static_cast<int16_t>(c.players);
  Sound = 0;
  soundz::Weight = 0;
  Demo = 1;
  Died = 0;
  mb = 0;
  high = 0;
  return true;
}

long number_after(int& i, int argc, char** argv) {
  if (i + 1 >= argc) return -1;
  char* end = nullptr;
  long v = std::strtol(argv[++i], &end, 10);
  return *end == '\0' ? v : -1;
}

}  // namespace

int main(int argc, char** argv) {
  long games = 20;
  long master = 1;
  std::string data = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--games") {
      games = number_after(i, argc, argv);
    } else if (arg == "--seed") {
      master = number_after(i, argc, argv);
    } else if (arg == "--cap") {
      run.cap = number_after(i, argc, argv);
    } else if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else {
      games = -1;
    }
    if (games < 0 || master < 0 || run.cap < 1) {
      std::fprintf(stderr, "usage: soak [--games N] [--seed S] [--cap FRAMES] [--data DIR]\n");
      return 2;
    }
  }

  trace_set_frame_hook(after_frame);
  set_refresh_observers(after_copy, after_erase);
  uint64_t state = static_cast<uint64_t>(master);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < games; ++i) {
    game = Game{};
    game.index = i;
    game.config = config_of(i);
    if (!set_up(data, game.config)) {
      std::fprintf(stderr, "soak: cannot set up a game from %s/brick2.dat\n", data.c_str());
      return 2;
    }
    game.seed = seed_for_level(static_cast<unsigned>(splitmix(state) & 0xffffffu), game.config.level);
    kit::srand(game.seed);
    Play();
    ++run.games;
    Tally& t = run.levels[game.config.level - 1];
    ++t.games;
    t.frames += game.frame;
    t.capped += game.frame >= run.cap ? 1 : 0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int level = 1; level <= kLevels; ++level) {
    const Tally& t = run.levels[level - 1];
    if (t.games > 0) {
      std::printf("level %2d: %ld games, %ld frames, %ld capped\n", level, t.games, t.frames, t.capped);
    }
  }
  std::printf("%ld games, %ld frames, %ld capped at %ld frames, %ld checks failed; %.1f s, %.0f frames/s\n",
              run.games, run.frames, run.capped, run.cap, run.failures, seconds, run.frames / seconds);
  return run.failures == 0 ? 0 : 1;
}
