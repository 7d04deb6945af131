// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/dissolve.h"

#include "kit/screen.h"
#include "kit/clock.h"
#include "kit/video.h"

namespace kit::dissolve {
namespace {

// Taps 17 and 14: the register runs through all 131071 non-zero states.
constexpr uint32_t kTaps = 0x12000;
constexpr uint32_t kStart = 1;

}  // namespace

bool Order::next(int* x, int* y) {
  for (;;) {
    if (started_ && state_ == kStart) return false;
    started_ = true;
    const uint32_t cell = state_ - 1;
    state_ = (state_ >> 1) ^ ((state_ & 1) ? kTaps : 0);
    const int cx = static_cast<int>(cell >> 8), cy = static_cast<int>(cell & 0xFF);
    if (cx < kPageWidth && cy < kPageHeight) {
      *x = cx;
      *y = cy;
      return true;
    }
  }
}

const std::vector<uint16_t>& page_offsets() {
  static const std::vector<uint16_t> offsets = [] {
    std::vector<uint16_t> all;
    all.reserve(size_t(kPageWidth) * kPageHeight);
    Order order;
    for (int x = 0, y = 0; order.next(&x, &y);) all.push_back(uint16_t(y * kPageWidth + x));
    return all;
  }();
  return offsets;
}

}  // namespace kit::dissolve

// One step is one pixel. The pauses are added up and waited for about every
// millisecond of emulated time, so that the screen shows the dissolve
// progressing without a wait per pixel.
void fg_fadein(int delay) {
  const kit::screen::State& s = kit::screen::state();
  uint8_t* to = kit::screen::drawable(s.visual);
  const uint8_t* from = kit::screen::drawable(s.hidden);
  if (to == nullptr || from == nullptr || to == from) return;
  constexpr double kTickNs = 65536.0 * 1e9 / kit::kPitHz;
  constexpr int64_t kWaitStepNs = 1000000;
  const int units_per_tick = fg_measure();
  const double step_ns = delay > 0 && units_per_tick > 0 ? delay * kTickNs / units_per_tick : 0.0;
  const int64_t start = kit::now_ns();
  int64_t steps = 0;
  int64_t waited = 0;
  for (const uint16_t i : kit::dissolve::page_offsets()) {
    to[i] = from[i];
    kit::screen::picture_changed();
    ++steps;
    const int64_t due = static_cast<int64_t>(steps * step_ns);
    if (due - waited >= kWaitStepNs) {
      kit::wait_until_ns(start + due);
      waited = due;
    }
  }
  const int64_t due = static_cast<int64_t>(steps * step_ns);
  if (due > waited) kit::wait_until_ns(start + due);
}
