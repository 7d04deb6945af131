// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/play.h"

#include "core/strlib.h"
#include "core/strng.h"
#include "display/dirty.h"
#include "display/vsync.h"
#include "game/attract.h"
#include "game/collisions.h"
#include "game/motion.h"
#include "game/objects.h"
#include "game/playfield.h"
#include "game/sounds.h"
#include "game/trace.h"
#include "input/input.h"
#include "kit/clock.h"
#include "kit/joystick.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "kit/speaker.h"
#include "kit/video.h"
#include "menu/msgbox.h"
#include "scores/hiscores.h"

namespace {

// Scan codes of the keys tested as held during play.
constexpr int kEscScan = 1;
constexpr int kPScan = 25;
constexpr int kSScan = 31;
constexpr int kAltScan = 56;
constexpr int kLeftScan = 75;
constexpr int kRightScan = 77;

constexpr int kArrowStep = 5;
constexpr int kMouseRestX = 160;
constexpr int kMouseRestY = 100;
constexpr int kLastLevel = 12;
constexpr int kStartLives = 3;
constexpr int kMaxScore = 99990;
constexpr int kNameLength = 20;
// The boxes that ask for no key stay up this long.
constexpr int kNoticeTicks = 95;
// A further ball follows once the clock, counted in units of 19 ticks, has
// moved on by more than this since the launch became due.
constexpr long kLaunchUnits = 3;
constexpr long kTicksPerLaunchUnit = 19;

const char* const kEnd = nullptr;

struct Game {
  string label;
  // Room for a name of 20 characters and its NUL.
  string name = space(kNameLength + 1);
  // The new-game tune plays only at the first "*** READY! ***" of a game.
  int firstBox = 1;
  // Every second frame waits for a second retrace.
  int retraces = 0;
  bool launchDue = false;
  // The clock tick at which the launch became due.
  long launchNoted = 0;
};

enum class WallEnd { ended, cleared, lifeLost };

// The clock's units of 19 ticks passed since the launch became due. Counted
// on from the noted tick, so that a launch due at midnight, when the clock
// starts again from 0, still comes in its time.
long launch_units_since(long noted) {
  const long now = noted + kit::ticks_since(noted);
  return now / kTicksPerLaunchUnit - noted / kTicksPerLaunchUnit;
}

void play_tune(const char* tune) {
  if (Sound == 0) return;
  fg_hush();
  fg_music(tune);
}

void show_notice(const string& text) {
  msg_box(text.text, kEnd);
  IO.Wait();
  msg_clear();
}

void set_key_handler(int installed) {
  fg_kbinit(installed);
  IO.kbHandler = static_cast<int16_t>(installed);
}

void start_game() {
  for (int i = 0; i < num_players; ++i) {
    Player& p = player[i];
    p.score = 0;
    p.maxed = 0;
    p.lives = kStartLives;
    p.level = static_cast<int16_t>(Demo ? 1 + random_choice(kLastLevel) : 1);
    p.bonus = 0;
    p.activate_bricks();
  }
  Fade = 1;
  current_player = -1;
}

void start_turn() {
  P = &player[current_player];
  paddle.SetFrame(P->difficulty);
  DemoMidPt = static_cast<int16_t>((paddle.width - 7) / 2);
  P->reset_brick_ctrs();
  draw_orig();
}

void announce_ready(Game& game) {
  game.label = "Player #" + str(current_player + 1, 0, ' ');
  const string level = "Level " + str(static_cast<int>(P->level), 0, ' ');
  msg_box("*** READY! ***", "", game.label.text, "", level.text, kEnd);
  if (Sound != 0 && game.firstBox == 1) fg_music(sNewGame);
  game.firstBox = 0;
  IO.Wait();
  msg_clear();
}

void start_wall(Game& game) {
  trace_event("wall", P->level);
  game.launchDue = false;
  for (Ball& b : ball) b.active = 0;
  paddle.x = static_cast<int16_t>((230 - paddle.width) / 2 + 90);
  paddle.y = static_cast<int16_t>(fg_getmaxy() - 15);
  paddle.x2 = static_cast<int16_t>(paddle.x + paddle.width - 1);
  paddle.y2 = static_cast<int16_t>(paddle.y + paddle.height - 1);
  if (Demo == 0) announce_ready(game);
  base_speed = static_cast<int16_t>(speed_of_level(P->level));
  bctr = 0;
  blaunched = 0;
  do_launch();
  fg_mousemov(kMouseRestX, kMouseRestY);
  DBricks.count = 0;
  DBricks.tail = 0;
  DBricks.head = 0;
}

// Each further ball of the level follows the one before after 58 to 76
// ticks; lost balls are not replaced.
void launch_when_due(Game& game) {
  if (!game.launchDue && blaunched < balls_of_level(P->level)) {
    game.launchDue = true;
    game.launchNoted = fg_getclock();
  }
  if (game.launchDue && launch_units_since(game.launchNoted) > kLaunchUnits) {
    do_launch();
    game.launchDue = false;
  }
}

// Two frames every three display refreshes.
void wait_for_retraces(Game& game) {
  Wait_For_Vsync();
  if (++game.retraces > 1) {
    Wait_For_Vsync();
    game.retraces = 0;
  }
}

// False when Esc, or in the demonstration a mouse button, ends the game.
bool play_frame(Game& game) {
  IO.Read();
  if (fg_kbtest(kEscScan) || (Demo != 0 && IO.mouseButtons != 0)) return false;
  int dx = paddle_displacement();
  if (fg_kbtest(kLeftScan)) dx = -kArrowStep;
  if (fg_kbtest(kRightScan)) dx = kArrowStep;
  if (fg_kbtest(kSScan)) {
    Sound = static_cast<int16_t>(Sound == 0 ? 1 : 0);
    show_notice(string("Sound: ") + (Sound == 1 ? "On" : "Off"));
  }
  if (fg_kbtest(kPScan)) show_notice(string("*** Paused ***"));
  launch_when_due(game);
  do_movements(dx);
  draw_hidden();
  if (++CCCtr > 90) draw_title();
  wait_for_retraces(game);
  CopyRecsToScreen();
  EraseObjects();
  do_collisions();
  trace_frame();
  return true;
}

// A wall stays in play while a brick is still dissolving, so a ball lost in
// those last frames does not cost the life.
WallEnd play_wall(Game& game) {
  start_wall(game);
  while (Died == 0 && (P->nbricks > 0 || DBricks.count != 0)) {
    if (!play_frame(game)) return WallEnd::ended;
  }
  Died = 0;
  if (Demo != 0) return WallEnd::ended;
  return P->nbricks == 0 ? WallEnd::cleared : WallEnd::lifeLost;
}

void check_high_score(Game& game) {
  if (P->maxed != 0) P->score = kMaxScore;
  if (Highs.Check(P->score) == 0) return;
  set_key_handler(0);
  game.name.text[0] = '\0';
  msg_input("Great!! Enter your name!", game.name.text, kNameLength, 0);
  msg_clear();
  Highs.Update(P->score, game.name.text);
  Highs.Display();
  set_key_handler(1);
}

void win(Game& game) {
  trace_event("won", current_player);
  msg_box("CONGRATULATIONS!", "", "You've Won!!", kEnd);
  if (Sound != 0) {
    fg_hush();
    fg_music(sWon);
  } else {
    fg_waitfor(kNoticeTicks);
  }
  msg_clear();
  P->lives = 0;
  check_high_score(game);
}

void lose_life(Game& game) {
  trace_event("life-lost", current_player);
  P->lives -= 1;
  play_tune(sDead);
  if (P->lives != 0) return;
  trace_event("game-over", current_player);
  msg_box(game.label.text, "", "Game Over", kEnd);
  fg_waitfor(kNoticeTicks);
  msg_clear();
  check_high_score(game);
}

// Plays the current player's turn, wall after wall, until a life is lost or
// the last level is won. False when the whole game has ended.
bool play_turn(Game& game) {
  for (;;) {
    switch (play_wall(game)) {
      case WallEnd::ended:
        return false;
      case WallEnd::lifeLost:
        lose_life(game);
        return true;
      case WallEnd::cleared:
        P->level += 1;
        if (P->level > kLastLevel) {
          win(game);
          return true;
        }
        play_tune(sLevel);
        P->activate_bricks();
        draw_orig();
        break;
    }
  }
}

void end_game() {
  set_key_handler(0);
  fg_hush();
  soundz::Weight = 0;
  trace_end();
}

}  // namespace

// A stick at full tilt moves the paddle as fast as the arrow keys do.
int paddle_displacement() {
  if (Demo != 0) return AutoPilot();
  int dx = IO.mousePresent != 0 ? IO.mouseX - kMouseRestX : 0;
  if (dx == 0 && IO.joyPresent != 0) dx = IO.joyX * kArrowStep / kit::kJoystickFull;
  fg_mousemov(kMouseRestX, kMouseRestY);
  if (IO.mouseButtons != 0) {
    mb = IO.mouseButtons;
  } else if (IO.joyButtons & 1) {
    mb = 1;
  } else {
    mb = static_cast<int16_t>(fg_kbtest(kAltScan));
  }
  return dx;
}

int balls_of_level(int level) { return (level - 1) / 3 + 1; }

int speed_of_level(int level) {
  const int step = level % 3;
  return 2 + (step == 0 ? 3 : step);
}

int get_next_player() {
  for (int tries = 0; tries < num_players; ++tries) {
    current_player += 1;
    if (current_player >= num_players) current_player = 0;
    if (player[current_player].lives > 0) return current_player;
  }
  return -1;
}

void Play() {
  Game game;
  set_key_handler(1);
  start_game();
  trace_game(num_players, Demo);
  while (get_next_player() >= 0) {
    trace_event("turn", current_player);
    start_turn();
    if (!play_turn(game)) break;
  }
  end_game();
}
