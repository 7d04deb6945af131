// SPDX-License-Identifier: GPL-2.0-or-later
// Screen colours of the emulated adapter's modes.
#pragma once

#include "kit/video.h"

namespace kit::palette {

// The 16 standard colours (mode 13, and the first 16 of mode 19).
Rgb standard(int index);
// The adapter's default 256-colour palette (mode 19).
Rgb vga_default(int index);
// The four colours of CGA palette 0-3 over a standard background colour (mode 4):
// 0 green, red, brown; 1 cyan, magenta, light grey; 2 light cyan, light red,
// white; 3 light green, light red, yellow.
Rgb cga(int palette, int background, int value);

}  // namespace kit::palette
