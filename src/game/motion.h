// SPDX-License-Identifier: GPL-2.0-or-later
// Ball launches and one frame of motion for the paddle and the balls.
#pragma once

// Puts the ball of slot blaunched into play from a side wall, flying upward.
void do_launch();
// Moves the paddle by dx pixels within the playfield, and every ball in play
// by its velocity (or with the paddle, for a sticky ball held there),
// reflecting the balls off the four walls.
void do_movements(int dx);
