// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pause.h"

namespace host {
namespace {

// With enabled false, frozen stays as it came, though focused and minimised still follow the
// window.
PauseState freeze(PauseState state) {
  if (state.enabled) state.frozen = true;
  return state;
}

}  // namespace

PauseState next_pause_state(PauseState state, PauseEvent event) {
  switch (event) {
    case PauseEvent::focus_lost:
      state.focused = false;
      return freeze(state);
    // A window with the focus is shown, whether or not it was told so.
    case PauseEvent::focus_gained:
      state.focused = true;
      state.minimised = false;
      return state;
    case PauseEvent::minimised:
      state.minimised = true;
      return freeze(state);
    case PauseEvent::restored: state.minimised = false; return state;
    case PauseEvent::mouse_released_in_play: return freeze(state);
    case PauseEvent::go_on:
      // A go_on while minimised or without focus leaves the freeze in place.
      if (takes_go_on(state)) state.frozen = false;
      return state;
  }
  return state;
}

bool takes_go_on(const PauseState& before) { return before.frozen && before.focused && !before.minimised; }

}  // namespace host
