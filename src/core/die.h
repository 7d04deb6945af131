// SPDX-License-Identifier: GPL-2.0-or-later
// The fatal-error exit, below every module that can meet a fatal error.
#pragma once

// The routine that puts the screen back into the mode the program found;
// the display sets it up as soon as it knows that mode.
void set_die_restore(void (*restore)());

// Runs the restore routine, prints the message and a line break on standard
// output and ends the program with status 10 through the normal exit path.
[[noreturn]] void Die(const char* message);
