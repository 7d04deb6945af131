// SPDX-License-Identifier: GPL-2.0-or-later
// A check value of what the program shows: a hash of the visual page in
// screen colours. A recording notes one every second; a playback that
// finds another there has gone its own way.
#pragma once

#include <cstdint>

namespace host {

uint64_t check_value();

}  // namespace host
