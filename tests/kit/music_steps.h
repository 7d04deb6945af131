// SPDX-License-Identifier: GPL-2.0-or-later
// Music steps as test failures print them.
#pragma once

#include <ostream>

#include "kit/music.h"

namespace kit {

inline void PrintTo(const MusicStep& step, std::ostream* os) {
  *os << "{" << step.frequency << ", " << step.units << "}";
}

}  // namespace kit
