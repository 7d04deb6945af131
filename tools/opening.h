// SPDX-License-Identifier: GPL-2.0-or-later
// The opening screen: the game's name over a starfield, a wall, a ball and a paddle.
#pragma once

#include "canvas.h"

void DrawOpeningScreen(Canvas& canvas);
