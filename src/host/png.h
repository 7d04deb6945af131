// PNG pictures of the screen.
#pragma once

#include <string>

#include "kit/video.h"

namespace host {

// Writes width x height pixels, row by row from the top, as an 8-bit RGB PNG.
bool write_png(const std::string& path, const kit::Rgb* pixels, int width, int height, std::string* error);
// The visual page in screen colours, 320 x 200.
bool write_shot(const std::string& path, std::string* error);

}  // namespace host
