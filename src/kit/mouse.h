// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated mouse driver (positions in screen pixels).
#pragma once

// -1 when there is no mouse, else its number of buttons.
int fg_mouseini();
void fg_mousevis(int state);
// Position and button bits (1 left, 2 right).
void fg_mousepos(int* x, int* y, int* buttons);
void fg_mousemov(int x, int y);

namespace kit {

// Where the last tap of a touch screen landed, in page pixels, if one came
// since the last call: answers true once for each tap. A mouse's clicks
// land nowhere in particular and leave it false.
bool take_tap(int* x, int* y);

}  // namespace kit

// A host feeds the mouse in through kit/host.h.
