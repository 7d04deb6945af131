// SPDX-License-Identifier: GPL-2.0-or-later
// The game screen: the full redraw of panels, status lines and wall, the
// title's colour change, the per-frame drawing of the moving objects and
// dissolving bricks, and the status text routine.
#pragma once

// Text at a character cell of the active page on a filled box the text's
// size; with dirty set the box is marked for the next refresh.
void textxy(int col, int row, int fgColour, int bgColour, const char* text, int dirty);
// The title letters in the colour ColorCycle chooses, which then flips.
void draw_title();
// The whole game screen, composed on the hidden page, kept as the background
// page and shown, fading in when Fade is set.
void draw_orig();
// The paddle, the dissolving bricks and the balls of this frame, on the
// hidden page, with their rectangles registered for the refresh.
void draw_hidden();
