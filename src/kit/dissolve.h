// SPDX-License-Identifier: GPL-2.0-or-later
// The fixed order in which a dissolve replaces the pixels of the visual page.
#pragma once

#include <cstdint>
#include <vector>

namespace kit::dissolve {

// Walks every pixel of a page exactly once in a scattered order: the states
// of a 17-bit maximal-length shift register, less one, read as x in the high
// nine bits and y in the low eight, keeping those that fall on the page.
class Order {
 public:
  // The next pixel; false once all have been given.
  bool next(int* x, int* y);

 private:
  uint32_t state_ = 1;
  bool started_ = false;
};

// The pixels of Order as offsets into a page, worked out once: every dissolve
// walks all 64000 of them.
const std::vector<uint16_t>& page_offsets();

}  // namespace kit::dissolve
