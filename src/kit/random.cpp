// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/random.h"

#include <cstdint>

namespace kit {
namespace {
uint32_t state = 1;
}

// The classic linear congruential generator with 15-bit results, so that a
// seed gives the same sequence on every platform.
void srand(unsigned seed) { state = seed; }

int rand() {
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state / 65536u) % 32768u);
}

}  // namespace kit
