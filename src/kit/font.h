// SPDX-License-Identifier: GPL-2.0-or-later
// The kit's 8 x 8 character cells: letters stand in rows 0-6 with row 7 for
// descenders, in columns 1-5 with the rest as spacing.
#pragma once

#include <array>
#include <cstdint>

namespace kit::font {

constexpr int kCellSize = 8;

// One byte per row from the top; bit 7 is the leftmost column. Characters
// without a glyph are blank.
using Glyph = std::array<uint8_t, kCellSize>;
const Glyph& glyph(unsigned char code);

}  // namespace kit::font
