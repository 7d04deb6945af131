// SPDX-License-Identifier: GPL-2.0-or-later
// What the window shows while the game stands still: the picture it stood
// at, dimmed, with the host's notice over it. This is the window's alone:
// it is drawn from the visual page into a picture of its own and never onto
// a page, so screenshots, frame logs and traces cannot contain it.
#pragma once

#include "kit/video.h"

namespace host {

extern const char kPausedNotice[];

// `page` and `out` are kit::kPageWidth x kit::kPageHeight pixels, row by row.
void draw_paused_picture(const kit::Rgb* page, kit::Rgb* out);

}  // namespace host
