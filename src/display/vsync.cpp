// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/vsync.h"

#include <cstdint>

#include "kit/clock.h"

namespace {

constexpr uint16_t kCrtStatus = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;

bool InRetrace() { return (inportb(kCrtStatus) & kVerticalRetrace) != 0; }

}  // namespace

// A retrace already under way is let pass, so that the copy that follows
// gets the whole of the next one.
void Wait_For_Vsync() {
  while (InRetrace()) {
  }
  while (!InRetrace()) {
  }
}
