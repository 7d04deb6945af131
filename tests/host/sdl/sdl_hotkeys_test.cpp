// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_hotkeys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// Checks which key and modifier pairs count as host actions, then how Hotkeys keeps those keys
// from the game across presses, repeats and releases. Its calls answer whether a key is swallowed,
// and put modifier changes meant for the game into a list the caller passes in. The chord tests
// replay timed events through told_over and compare the text of all the game would hear, so order
// and timing are checked along with content.
TEST(HostKey, TheHostsChordsWithTheirModifiers) {
  // Either Ctrl makes the F10 chord and either Alt the Enter one, on both Enter keys; the bare
  // keys give none. F11 and F12 act with or without the modifiers tried here.
  const struct {
    SDL_Scancode scancode;
    uint16_t mod;
    HostKey action;
  } kCases[] = {
      {SDL_SCANCODE_F10, KMOD_LCTRL, HostKey::release_mouse},
      {SDL_SCANCODE_F10, KMOD_RCTRL, HostKey::release_mouse},
      {SDL_SCANCODE_F10, KMOD_NONE, HostKey::none},
      {SDL_SCANCODE_F10, KMOD_LALT, HostKey::none},
      {SDL_SCANCODE_F11, KMOD_NONE, HostKey::toggle_fullscreen},
      {SDL_SCANCODE_F11, KMOD_LSHIFT, HostKey::toggle_fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_LALT, HostKey::toggle_fullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, HostKey::toggle_fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_NONE, HostKey::none},
      {SDL_SCANCODE_RETURN, KMOD_LCTRL, HostKey::none},
      {SDL_SCANCODE_F12, KMOD_NONE, HostKey::screenshot},
      {SDL_SCANCODE_F12, KMOD_LCTRL, HostKey::screenshot},
      {SDL_SCANCODE_F1, KMOD_LCTRL, HostKey::none},
      {SDL_SCANCODE_ESCAPE, KMOD_LALT, HostKey::none},
      {SDL_SCANCODE_A, KMOD_NONE, HostKey::none},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(host_key(c.scancode, c.mod), c.action) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
  }
}

TEST(Hotkeys, AHostKeyActsOnceAndItsRepeatsAndReleaseAreSwallowed) {
  Hotkeys keys;
  KeyChanges told;
  Hotkeys::Press down = keys.key_down(SDL_SCANCODE_F11, KMOD_NONE, false, 0, &told);
  EXPECT_TRUE(down.swallowed);
  EXPECT_EQ(down.action, HostKey::toggle_fullscreen);
  // The repeat is swallowed yet carries no action; otherwise holding F11 would flip fullscreen
  // back and forth.
  Hotkeys::Press repeat = keys.key_down(SDL_SCANCODE_F11, KMOD_NONE, true, 0, &told);
  EXPECT_TRUE(repeat.swallowed);
  EXPECT_EQ(repeat.action, HostKey::none);
  EXPECT_TRUE(keys.key_up(SDL_SCANCODE_F11, 0, &told));
  // Only once: the next release is the game's.
  EXPECT_FALSE(keys.key_up(SDL_SCANCODE_F11, 0, &told));
}

// Alt let go before Enter: the Enter that switched fullscreen is still the host's.
TEST(Hotkeys, TheReleaseIsSwallowedAfterTheModifierIsLetGo) {
  Hotkeys keys;
  KeyChanges told;
  EXPECT_TRUE(keys.key_down(SDL_SCANCODE_RETURN, KMOD_LALT, false, 0, &told).swallowed);
  EXPECT_TRUE(keys.key_up(SDL_SCANCODE_RETURN, 0, &told));
  // Without Alt this Enter is the game's, which also shows that the release above cleared the mark
  // left by the chord.
  EXPECT_FALSE(keys.key_down(SDL_SCANCODE_RETURN, KMOD_NONE, false, 0, &told).swallowed);
  EXPECT_FALSE(keys.key_up(SDL_SCANCODE_RETURN, 0, &told));
}

// False from both calls leaves passing the key on to the caller, as told_over does.
TEST(Hotkeys, TheGamesKeysAreNotTouched) {
  Hotkeys keys;
  KeyChanges told;
  Hotkeys::Press down = keys.key_down(SDL_SCANCODE_SPACE, KMOD_NONE, false, 0, &told);
  EXPECT_FALSE(down.swallowed);
  EXPECT_FALSE(keys.key_up(SDL_SCANCODE_SPACE, 0, &told));
}

// --- Whole chords: the modifiers held back --------------------------------

constexpr int64_t kMs = 1'000'000;

// One key event for told_over. Times are milliseconds from the start of the run and must not go
// backwards; mod is used for presses only, since key_up takes none.
struct Step {
  bool down;
  SDL_Scancode scancode;
  uint16_t mod;
  int64_t at_ms;
};

// What the game is told over a run of key events: "+NAME" and "-NAME" in
// order, the keys not swallowed included, and what falls due up to `end_ms`.
std::string told_over(const std::vector<Step>& steps, int64_t end_ms) {
  Hotkeys keys;
  std::string heard;
  auto say = [&](const KeyChanges& changes) {
    for (const KeyChange& c : changes) {
      heard += (c.down ? "+" : "-") + std::string(SDL_GetScancodeName(c.scancode)) + " ";
    }
  };
  for (const Step& s : steps) {
    KeyChanges told;
    // What fell due before this event must be told first. With Ctrl down at 0 and F10 at 400, the
    // overdue Ctrl press comes out here, ahead of anything the F10 press adds.
    keys.tell_due(s.at_ms * kMs, &told);
    if (s.down) {
      const bool swallowed = keys.key_down(s.scancode, s.mod, false, s.at_ms * kMs, &told).swallowed;
      // Added after key_down has filled the list, so a modifier released to the game by this key
      // stands before it: Alt at 0 and A at 100 read "+Left Alt +A".
      if (!swallowed) told.push_back({s.scancode, true});
    } else if (!keys.key_up(s.scancode, s.at_ms * kMs, &told)) {
      told.push_back({s.scancode, false});
    }
    say(told);
  }
  // The events are all played by now, so this finds only what is still pending. The count starts
  // from 0 again, and end_ms is included, which the 249 and 250 cases rely on.
  for (int64_t t = 0; t <= end_ms; ++t) {
    KeyChanges told;
    // Asking next_due_ns first tests it too: if it named too late a time, the change would miss
    // the exact millisecond expected.
    if (keys.next_due_ns() <= t * kMs) keys.tell_due(t * kMs, &told);
    say(told);
  }
  return heard;
}

TEST(Chords, NoPartOfAHostChordReachesTheGame) {
  const struct {
    const char* what;
    std::vector<Step> steps;
  } kCases[] = {
      {"Ctrl+F10, F10 up first",
       {{true, SDL_SCANCODE_LCTRL, KMOD_NONE, 0},
        {true, SDL_SCANCODE_F10, KMOD_LCTRL, 80},
        {false, SDL_SCANCODE_F10, KMOD_LCTRL, 160},
        {false, SDL_SCANCODE_LCTRL, KMOD_NONE, 240}}},
      {"Ctrl+F10, Ctrl up first",
       {{true, SDL_SCANCODE_RCTRL, KMOD_NONE, 0},
        {true, SDL_SCANCODE_F10, KMOD_RCTRL, 80},
        {false, SDL_SCANCODE_RCTRL, KMOD_NONE, 160},
        {false, SDL_SCANCODE_F10, KMOD_NONE, 240}}},
      {"Alt+Enter after a long hold of Alt",
       {{true, SDL_SCANCODE_LALT, KMOD_NONE, 0},
        {true, SDL_SCANCODE_RETURN, KMOD_LALT, 200},
        {false, SDL_SCANCODE_LALT, KMOD_NONE, 900},
        {false, SDL_SCANCODE_RETURN, KMOD_NONE, 1000}}},
      {"Alt+Enter twice on one hold",
       {{true, SDL_SCANCODE_RALT, KMOD_NONE, 0},
        {true, SDL_SCANCODE_KP_ENTER, KMOD_RALT, 100},
        {false, SDL_SCANCODE_KP_ENTER, KMOD_RALT, 180},
        {true, SDL_SCANCODE_KP_ENTER, KMOD_RALT, 500},
        {false, SDL_SCANCODE_KP_ENTER, KMOD_RALT, 580},
        {false, SDL_SCANCODE_RALT, KMOD_NONE, 2000}}},
      {"Ctrl held with F11", {{true, SDL_SCANCODE_LCTRL, KMOD_NONE, 0}, {true, SDL_SCANCODE_F11, KMOD_LCTRL, 50},
                              {false, SDL_SCANCODE_F11, KMOD_LCTRL, 100}, {false, SDL_SCANCODE_LCTRL, KMOD_NONE, 150}}},
  };
  // Running to 3000 goes well past the last release, at 2000, so a modifier told late would show
  // up as well.
  for (const auto& c : kCases) EXPECT_EQ(told_over(c.steps, 3000), "") << c.what;
}

TEST(Chords, AModifierOfTheGamesIsToldBeforeItsKeyOrAfterItsWait) {
  // Alt with a key of the game's: Alt first, then the key.
  EXPECT_EQ(told_over({{true, SDL_SCANCODE_LALT, KMOD_NONE, 0},
                       {true, SDL_SCANCODE_A, KMOD_LALT, 100},
                       {false, SDL_SCANCODE_A, KMOD_LALT, 180},
                       {false, SDL_SCANCODE_LALT, KMOD_NONE, 260}},
                      1000),
            "+Left Alt +A -A -Left Alt ");
  // Alt held alone, as for sticky balls: the game hears it after the wait.
  EXPECT_EQ(told_over({{true, SDL_SCANCODE_LALT, KMOD_NONE, 0}}, 249), "");
  // The wait is 250 ms from the press: nothing at 249, the press at 250.
  EXPECT_EQ(told_over({{true, SDL_SCANCODE_LALT, KMOD_NONE, 0}}, 250), "+Left Alt ");
  EXPECT_EQ(told_over({{true, SDL_SCANCODE_LALT, KMOD_NONE, 0}, {false, SDL_SCANCODE_LALT, KMOD_NONE, 1000}}, 2000),
            "+Left Alt -Left Alt ");
  // Tapped alone: a tap long enough to be seen.
  EXPECT_EQ(told_over({{true, SDL_SCANCODE_LCTRL, KMOD_NONE, 0}, {false, SDL_SCANCODE_LCTRL, KMOD_NONE, 100}}, 139),
            "+Left Ctrl ");
  // The release at 100 is itself swallowed and told 40 ms later, at 140, so the game has time to
  // see the key down.
  EXPECT_EQ(told_over({{true, SDL_SCANCODE_LCTRL, KMOD_NONE, 0}, {false, SDL_SCANCODE_LCTRL, KMOD_NONE, 100}}, 140),
            "+Left Ctrl -Left Ctrl ");
}

// Held longer than the wait, the game has the modifier; a chord then takes
// it back at once rather than leave it held down for the game.
TEST(Chords, AChordTakesBackAModifierTheGameWasToldOf) {
  // At 400 the 250 ms wait is over, so the press has been told; F10 then adds the "-Left Ctrl".
  // The real release at 560 must add no second one.
  EXPECT_EQ(told_over({{true, SDL_SCANCODE_LCTRL, KMOD_NONE, 0},
                       {true, SDL_SCANCODE_F10, KMOD_LCTRL, 400},
                       {false, SDL_SCANCODE_F10, KMOD_LCTRL, 480},
                       {false, SDL_SCANCODE_LCTRL, KMOD_NONE, 560}},
                      1000),
            "+Left Ctrl -Left Ctrl ");
}

// A caller can claim a key after key_down has let it through: swallow covers the next release and
// no more. The list stays empty because an ordinary key is never written there by these calls.
TEST(Chords, ASwallowedPressKeepsItsReleaseFromTheGame) {
  Hotkeys keys;
  KeyChanges told;
  EXPECT_FALSE(keys.key_down(SDL_SCANCODE_P, KMOD_NONE, false, 0, &told).swallowed);
  keys.swallow(SDL_SCANCODE_P);
  EXPECT_TRUE(keys.key_up(SDL_SCANCODE_P, kMs, &told));
  EXPECT_FALSE(keys.key_up(SDL_SCANCODE_P, 2 * kMs, &told));
  EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace host
