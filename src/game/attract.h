// SPDX-License-Identifier: GPL-2.0-or-later
// The attract mode: four balls bouncing behind and around the main menu, and
// the autopilot that steers the paddle in the demonstration game.
#pragma once

// Puts the four balls at their corners with random diagonal velocities.
void InitDemo();
// One animation frame of the four balls: move, bounce off the screen edges
// and the panel of the menu opened last, draw, wait for the retrace, refresh.
// The menu engine's hook.
void BallDemo();
// The paddle displacement for this frame of the demonstration: it brings the
// paddle under the ball that needs it most. 0 when no ball is in play.
int AutoPilot();
