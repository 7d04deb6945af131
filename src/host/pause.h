// SPDX-License-Identifier: GPL-2.0-or-later
// When the window host lets emulated time stand still: while the window has
// no focus, is minimised, or the player let go of the mouse in the middle of
// a game. A freeze lasts until the player, back in the window, clicks or
// presses a key to go on; that click or key is the host's and never reaches
// the game. Returning alone does not end it, so that nothing moves before
// the player is ready.
//
// Every focus and visibility change goes through next_pause_state(), which
// has no side effects: the host applies the difference between the state
// before and after.
#pragma once

namespace host {

struct PauseState {
  // False (VORTELIX_FOCUS_PAUSE=off): nothing ever freezes.
  bool enabled = true;
  // A window opens with the focus it was asked for; only a loss counts.
  bool focused = true;
  bool minimised = false;
  bool frozen = false;
};

enum class PauseEvent {
  focus_lost,
  focus_gained,
  minimised,
  restored,
  // Ctrl+F10 while a game is played (the kit's held-key handler is in).
  mouse_released_in_play,
  // A click or a key press in the window.
  go_on,
};

PauseState next_pause_state(PauseState state, PauseEvent event);

// Whether the click or key press of a go_on event in `before` is the host's:
// it ends a freeze, and the game never sees it.
bool takes_go_on(const PauseState& before);

}  // namespace host
