// SPDX-License-Identifier: GPL-2.0-or-later
// PNG pictures of the screen.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "kit/video.h"

namespace host {

// Writes width x height pixels, row by row from the top, as an 8-bit RGB PNG.
bool write_png(const std::string& path, const kit::Rgb* pixels, int width, int height, std::string* error);
// The visual page in screen colours, 320 x 200.
bool write_shot(const std::string& path, std::string* error);
// The visual page in the 4:3 shape the screens of its day showed it in,
// 1600 x 1200: every page pixel five pixels wide and six high, so no pixel
// is split or blurred.
bool write_shot_4x3(const std::string& path, std::string* error);

// Both shots in `folder`, named by the local time `when`:
// vortelix-YYYYMMDD-HHMMSS.png and vortelix-YYYYMMDD-HHMMSS-4x3.png, with -2,
// -3, ... after the time when that second has shots already. The paths
// written go to `written`.
bool save_screenshots(const std::string& folder, std::time_t when, std::vector<std::string>* written,
                      std::string* error);

}  // namespace host
