// The keys the window host keeps for itself. Ctrl+F10 lets the pointer go,
// F11 and Alt+Enter (either Enter) switch fullscreen, F12 takes screenshots;
// every other key is the game's. A key the host took is swallowed whole:
// its repeats and its release are kept from the game too, even when the
// modifier is let go first.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>
#include <cstdint>

namespace host {

enum class HostKey { none, release_mouse, toggle_fullscreen, screenshot };

// The host's action for the key at `scancode` going down with `modifiers`
// held; none when the key is the game's.
HostKey host_key(SDL_Scancode scancode, uint16_t modifiers);

class Hotkeys {
 public:
  // What to do for a key going down: `swallowed` when the key is the
  // host's (then the game is not told), and the action, none for a repeat.
  struct Press {
    bool swallowed;
    HostKey action;
  };
  Press key_down(SDL_Scancode scancode, uint16_t modifiers, bool repeat);
  // True when the release belongs to a key the host took.
  bool key_up(SDL_Scancode scancode);

 private:
  std::array<bool, SDL_NUM_SCANCODES> swallowed_{};
};

}  // namespace host
