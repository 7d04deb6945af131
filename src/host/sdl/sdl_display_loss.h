// SPDX-License-Identifier: GPL-2.0-or-later
// Losing the X display under a running game: the user logs out, a remote
// session drops, the X server restarts. Xlib's own handler for a broken
// connection calls exit(), and the teardown that exit() runs asks SDL to
// close its window on the dead connection, where Xlib then waits for an
// answer forever: the program would spin, deaf to signals. The handler
// installed here finishes the run's files and leaves at once instead.
#pragma once

namespace host {

// The exit status of a run whose display went away.
constexpr int kDisplayLostStatus = 4;

// What the program still owes its files when the display goes away; run
// once, just before the program ends.
void set_display_lost_action(void (*action)());

// Installs the handler when SDL's video runs on X11; call once SDL's video
// has started. Elsewhere it does nothing.
void watch_display_connection();

}  // namespace host
