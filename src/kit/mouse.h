// The emulated mouse driver (positions in screen pixels).
#pragma once

// -1 when there is no mouse, else its number of buttons.
int fg_mouseini();
void fg_mousevis(int state);
// Position and button bits (1 left, 2 right).
void fg_mousepos(int* x, int* y, int* buttons);
void fg_mousemov(int x, int y);

namespace kit {

// Host side.
void set_mouse_available(bool available);
void mouse_motion(int dx, int dy);
// `button` is the button's bit in fg_mousepos: 1 left, 2 right.
void mouse_button(int button, bool down);
// Whether the program shows the mouse cursor (fg_mousevis).
bool mouse_visible();
// What fg_mousepos would read now, for an observer beside the program:
// unlike fg_mousepos it marks nothing as read and lets no time pass, so the
// program's own next reading is the same as without it.
void mouse_peek(int* x, int* y, int* buttons);

}  // namespace kit
