// SPDX-License-Identifier: GPL-2.0-or-later
// The game's one pseudo-random generator: 15-bit values, 0 to 32767.
#pragma once

namespace kit {

constexpr int kRandMax = 32767;

void srand(unsigned seed);
int rand();

}  // namespace kit
