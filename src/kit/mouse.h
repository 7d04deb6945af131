// The emulated mouse driver (positions in screen pixels).
#pragma once

// -1 when there is no mouse, else its number of buttons.
int fg_mouseini();
void fg_mousevis(int state);
// Position and button bits (1 left, 2 right).
void fg_mousepos(int* x, int* y, int* buttons);
void fg_mousemov(int x, int y);

// A host feeds the mouse in through kit/host.h.
