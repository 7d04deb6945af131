// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard's events in the window: which keys and typed text reach the
// game. The host's own chords (sdl_hotkeys.h) are taken out first, whole,
// text included; while the game stands still it is told of no key at all,
// and the press that goes on is the host's, its release and text too. What
// the part cannot do itself (the host key's action, going on) it hands back
// to the host as a plain answer.
#pragma once

#include <cstdint>

#include "host/sdl/sdl_hotkeys.h"

namespace host {

class SdlKeyboard {
 public:
  struct Press {
    HostKey action = HostKey::none;
    // The press ends the game's standing still.
    bool go_on = false;
  };

  // `frozen`: the game stands still; `takes_go_on`: a press now would end
  // that (host/pause.h).
  Press key_down(SDL_Scancode scancode, uint16_t modifiers, bool repeat, bool frozen, bool takes_go_on,
                 int64_t now_ns);
  void key_up(SDL_Scancode scancode, int64_t now_ns);
  void text(const char* text, bool frozen);
  // Tells the game of the modifier keys held back that fall due now.
  void tell_due(int64_t now_ns);
  // When tell_due() has something to do next; INT64_MAX for never.
  int64_t next_due_ns() const { return hotkeys_.next_due_ns(); }

 private:
  Hotkeys hotkeys_;
  // The text of a key the host took follows it: it is not the game's either.
  bool drop_text_ = false;
};

}  // namespace host
