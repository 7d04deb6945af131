// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/mainmenu.h"

#include <cstdint>
#include <initializer_list>

#include "game/attract.h"
#include "game/objects.h"
#include "game/play.h"
#include "game/sounds.h"
#include "game/startup.h"
#include "kit/clock.h"
#include "kit/video.h"
#include "menu/items.h"
#include "menu/menu.h"
#include "scores/hiscores.h"

Menu mMain;
Menu mOptions;
Menu mDifficulty;

namespace {

// Clock ticks of an untouched main menu before the demonstration starts:
// about a minute.
constexpr int32_t kIdleTicks = 1140;

void add_items(Menu& menu, std::initializer_list<MenuItem*> items) {
  for (MenuItem* item : items) menu.Add(item);
}

}  // namespace

// The main menu.
Title tm1("*** VORTELIX ***", 20);
Title tm2("by the VORTELIX team", 20);
Blank mBlank;
Flag mmNew("New Game", &Begin);
MenuOption mmDiff("Difficulty", &mDifficulty);
MenuOption mmOptions("Game Options", &mOptions);
FunctionOption mHighs("High Scores", Display_Highs);
Cycle mmPlayers("Players:", 2, Players.data(), &num_players);
CheckBox mSound("Sound:", &Sound);
Exit mDOSExit("Exit to DOS");

// "Game Options".
Title moTitle("Game Options", 20);
CheckBox moSticky("Sticky Balls", &goStickyBalls);
CheckBox moThru("Break-thru Bricks", &goThru);
CheckBox moJuggle("Must Juggle Balls", &goJuggle);
CheckBox moDissolve("Dissolve Bricks", &goDissolve);
CheckBox moMulti("Multiple Brick Hits", &goMultiHits);
Exit mExit("Exit");

// "Difficulty".
Title mdTitle("Difficulty", 20);
Cycle mdPlay1("Player #1:", 4, Difficulties.data(), &player[0].difficulty);
Cycle mdPlay2("Player #2:", 4, Difficulties.data(), &player[1].difficulty);

void MenuSetup() {
  add_items(mMain, {&tm1, &tm2, &mBlank, &mmNew, &mmDiff, &mmOptions, &mHighs, &mmPlayers, &mSound, &mBlank, &mDOSExit});
  add_items(mOptions, {&moTitle, &mBlank, &moSticky, &moThru, &moJuggle, &moDissolve, &moMulti, &mBlank, &mExit});
  add_items(mDifficulty, {&mdTitle, &mBlank, &mdPlay1, &mdPlay2, &mBlank, &mExit});
}

int Display_Highs(unsigned char, unsigned char) {
  Highs.Display();
  return 0;
}

namespace {

void start_balls() {
  InitDemo();
  M_PreFunc = BallDemo;
}

int32_t clock_now() { return static_cast<int32_t>(fg_getclock()); }

// A game, or the demonstration, which plays silently and then gives the
// sound setting back. The menu's balls stop while it runs, and the opening
// picture dissolves back in afterwards. Answers when the menu's idle time
// starts again.
int32_t run_game(int16_t soundBefore) {
  const bool demo = Demo != 0;
  num_players += 1;
  M_PreFunc = nullptr;
  Play();
  if (demo) Sound = soundBefore;
  num_players -= 1;
  Demo = 0;
  Begin = 0;
  const int32_t idleStart = clock_now();
  DrawOpening();
  fg_fadein(fade_delay());
  mMain.Draw();
  start_balls();
  return idleStart;
}

}  // namespace

// The idle time is compared as signed 32-bit tick counts, so an idle period
// that crosses midnight, when the clock starts again from 0, starts no
// demonstration until input restarts it.
void RunMainMenu() {
  mMain.Init(0);
  mMain.Draw();
  start_balls();
  int32_t idleStart = clock_now();
  int16_t soundBefore = Sound;
  while (mMain.done == 0) {
    mMain.Event();
    if (mMain.key != 0 || mMain.aux != 0) {
      idleStart = clock_now();
    } else if (clock_now() > idleStart + kIdleTicks) {
      Demo = 1;
      Begin = 1;
      soundBefore = Sound;
      Sound = 0;
    }
    if (Begin != 0) idleStart = run_game(soundBefore);
  }
}
