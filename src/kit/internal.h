// Resets of the kit's modules, called by kit::reset() only.
#pragma once

namespace kit::detail {

void reset_video();
void reset_clock();
void reset_keyboard();
void reset_mouse();
void reset_joystick();
void reset_speaker();

}  // namespace kit::detail
