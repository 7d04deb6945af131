// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop icon: a corner of the wall, the ball and the paddle, drawn with
// the game's own sprites, written as PNG pictures in the standard colours.
#pragma once

#include <string>

#include "canvas.h"

// The icon's side in its smallest size; larger sizes are whole multiples.
constexpr int kIconSize = 32;

// Drawn in the canvas's top-left kIconSize x kIconSize pixels.
void DrawIcon(Canvas& canvas);

// The icon enlarged `scale` times, pixel for pixel, as an 8-bit RGB PNG.
bool WriteIcon(const std::string& path, const Canvas& icon, int scale);
