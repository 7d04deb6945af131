// SPDX-License-Identifier: GPL-2.0-or-later
// The play loop: one whole game, or one demonstration game, from the first
// "*** READY! ***" to the last high-score entry.
#pragma once

// Runs a game with num_players players (1 or 2); with Demo set, the
// demonstration game instead.
void Play();
// Makes the next player who still has lives the current one and answers the
// index; -1 when nobody has lives left.
int get_next_player();

// The paddle displacement a frame asks for before the arrow keys: the
// autopilot's in the demonstration; otherwise the mouse's motion since the
// last frame, or, when it did not move, the joystick's deflection, up to 5
// pixels at full tilt. Outside the demonstration it also takes mb from the
// mouse buttons, the joystick's first button or Alt.
int paddle_displacement();

// Balls launched on each wall of a level, and their launch speed.
int balls_of_level(int level);
int speed_of_level(int level);
