// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up and shutdown of the program.
#pragma once

#include <cstdint>
#include <optional>

// The kit's delay calibration in Timie[0] and its divisor 12800 in Timie[2].
extern int16_t Timie[3];

// The delay of every dissolve: the same duration on every machine.
int fade_delay();

void game_module_init();
void game_module_exit();

void DrawOpening();

// The program's main: switches, data files, the opening picture and the
// main loop. `seed` replaces the time of day as the generator's seed.
int game_main(int argc, char** argv, std::optional<unsigned> seed);
