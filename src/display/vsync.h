// SPDX-License-Identifier: GPL-2.0-or-later
// Pacing by the display's vertical retrace.
#pragma once

// Returns at the start of the next vertical retrace, once per refresh.
void Wait_For_Vsync();
