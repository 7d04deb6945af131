// SPDX-License-Identifier: GPL-2.0-or-later
// Messages and a one-line input on a centred panel, for the play loop. Each
// msg_box or msg_input saves the screen under its panel; the msg_clear that
// must follow puts it back.
#pragma once

// Shows the lines, ended by a null pointer, each centred; returns at once
// and leaves the panel up. At most 19 lines are shown.
void msg_box(const char* line, ...);
// Lets the player edit `text` (room for maxLength + 1 characters) under the
// prompt; returns on Enter with the edited text or on Esc with the text as
// it was, leaving the panel up.
void msg_input(const char* prompt, char* text, int maxLength, int digitsOnly);
void msg_clear();
