// Pacing by the display's vertical retrace.
#pragma once

// Returns at the start of the next vertical retrace, once per refresh.
void Wait_For_Vsync();
