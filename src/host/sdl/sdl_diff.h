// Finds what changed between two pictures of the page, so that only those
// parts of the window are drawn again.
#pragma once

#include <vector>

#include "host/sdl/sdl_geometry.h"
#include "kit/video.h"

namespace host {

// Rectangles of the page that together hold every pixel that differs
// between `before` and `after` (kPageWidth x kPageHeight each): one per
// separate changed area, such as a moving object, however it is shaped.
// Changes scattered over too many places make one rectangle around them all.
std::vector<Rect> changed_regions(const kit::Rgb* before, const kit::Rgb* after);

}  // namespace host
