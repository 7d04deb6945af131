// SPDX-License-Identifier: GPL-2.0-or-later
// Where the visual picture changed, as the kit's drawing notes it for the
// host (kit/host.h: take_visual_changes), and the screen colours of the
// current mode and palette.
#pragma once

#include <cstdint>

#include "kit/host.h"

namespace kit::shown {

// Notes a change of the visual picture in the rectangle (inclusive, clipped
// here; nothing when it lies off the page), or all of it.
void changed(int64_t minx, int64_t maxx, int64_t miny, int64_t maxy);
void changed_whole();

}  // namespace kit::shown
