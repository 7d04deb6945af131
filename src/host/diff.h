// Finds what changed between two pictures of the page, so that only those
// parts of the window are drawn again.
#pragma once

#include <vector>

#include "host/geometry.h"
#include "kit/video.h"

namespace host {

// Rectangles of the page that together hold every pixel that differs
// between `before` and `after` (kPageWidth x kPageHeight each): one per
// separate changed area, such as a moving object, however it is shaped.
// Changes scattered over too many places make one rectangle around them all.
// The finder keeps its lists from one refresh to the next, so that finding
// allocates nothing once they have grown to the picture's needs.
class ChangedRegions {
 public:
  const std::vector<Rect>& find(const kit::Rgb* before, const kit::Rgb* after);

  // The changed columns of one row, and a rectangle still growing downward
  // (its columns, its first row, and whether the current row reached it).
  struct Span {
    int begin, end;
  };
  struct Growing {
    int begin, end, top;
    bool reached;
  };

 private:
  std::vector<Rect> found_;
  std::vector<Growing> growing_;
  std::vector<Span> spans_;
};

}  // namespace host
