// SPDX-License-Identifier: GPL-2.0-or-later
// The keys the window host keeps for itself. Ctrl+F10 lets the pointer go,
// F11 and Alt+Enter (either Enter) switch fullscreen, F12 takes screenshots;
// every other key is the game's. A key the host took is swallowed whole:
// its repeats and its release are kept from the game too, even when the
// modifier is let go first.
//
// A chord is the host's whole, its modifier too. Ctrl and Alt are held back
// from the game when they go down, until the next key shows whether they
// begin one of the host's chords (then the game never hears of them) or not
// (then it is told just before that key). Held alone longer than
// kModifierWaitNs, a modifier is the game's (Alt holds sticky balls on the
// paddle); let go alone sooner, it is told as a short tap. A modifier the
// game was told of that then begins a chord is let go for the game at once.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>
#include <cstdint>
#include <vector>

namespace host {

enum class HostKey { none, release_mouse, toggle_fullscreen, screenshot };

// The host's action for the key at `scancode` going down with `modifiers`
// held; none when the key is the game's.
HostKey host_key(SDL_Scancode scancode, uint16_t modifiers);

// A key the game is to be told went down or up.
struct KeyChange {
  SDL_Scancode scancode;
  bool down;
};
using KeyChanges = std::vector<KeyChange>;

class Hotkeys {
 public:
  static constexpr int64_t kModifierWaitNs = 250'000'000;
  // Long enough for a game that tests held keys once a refresh or two.
  static constexpr int64_t kTapNs = 40'000'000;

  // What to do for a key going down: `swallowed` when the game is not told
  // of this key now (a key of the host's, or a modifier held back), and the
  // action, none for a repeat. `told` gets what the game is to be told
  // before, in order: held-back modifiers that turned out to be its own, or
  // a modifier it held that a chord takes back. Times are of a steady clock.
  struct Press {
    bool swallowed;
    HostKey action;
  };
  Press key_down(SDL_Scancode scancode, uint16_t modifiers, bool repeat, int64_t now_ns, KeyChanges* told);
  // True when the game is not told of this release: the key was the host's
  // or held back (then `told` may get its tap).
  bool key_up(SDL_Scancode scancode, int64_t now_ns, KeyChanges* told);
  // The release of a key that went down is kept from the game: the host took
  // the press for itself after all.
  void swallow(SDL_Scancode scancode);
  // Modifiers whose wait has ended go to the game, and taps end.
  void tell_due(int64_t now_ns, KeyChanges* told);
  // When tell_due() has something to do next; INT64_MAX for never.
  int64_t next_due_ns() const;

 private:
  enum class Stage { up, held_back, told, hosts, tapping };
  struct Modifier {
    Stage stage = Stage::up;
    // held_back: since when; tapping: when the tap ends.
    int64_t at_ns = 0;
  };
  static int modifier_index(SDL_Scancode scancode);
  static SDL_Scancode modifier_scancode(int index);

  std::array<bool, SDL_NUM_SCANCODES> swallowed_{};
  // Left and right Ctrl, left and right Alt.
  std::array<Modifier, 4> modifiers_{};
};

}  // namespace host
