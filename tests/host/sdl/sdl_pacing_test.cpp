// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sdl_host_fixture.h"
#include "kit/clock.h"

namespace host {
namespace {

TEST_F(SdlHostTest, SleepsUntilTheRealClockReachesTheDeadline) {
  int64_t start = host_->real_ns();
  host_->sleep_until_ns(start + 30000000);
  EXPECT_GE(host_->real_ns(), start + 30000000);
}

// The retrace wait's sleep to the end of the retrace is left out: the
// game's clock runs ahead of the real one there. Tried a few times, as a
// stalled machine may pass the retrace's end before the port is read.
TEST_F(SdlHostTest, TheRetraceEndIsNotSleptToButTheNextRefreshStartIs) {
  bool ahead = false;
  for (int attempt = 0; attempt < 50 && !ahead; ++attempt) {
    const int64_t r = kit::current_refresh() + 2;
    kit::wait_until_ns(kit::refresh_start_ns(r));
    EXPECT_GE(host_->real_ns(), kit::refresh_start_ns(r));
    const uint8_t first = inportb(0x3DA);
    // A loaded machine may wake the test after the retrace (the first tenth
    // of the refresh) is over: that attempt tells nothing.
    const int64_t retrace_end = kit::refresh_start_ns(r) + (kit::refresh_start_ns(r + 1) - kit::refresh_start_ns(r)) / 10;
    if (first != 0x08 && host_->real_ns() >= retrace_end) continue;
    EXPECT_EQ(first, 0x08);
    EXPECT_EQ(inportb(0x3DA), 0x00);
    const int64_t game_clock = kit::now_ns();
    ahead = host_->real_ns() < game_clock;
    // A millisecond before the next refresh, then its start: slept to,
    // however near.
    kit::wait_until_ns(kit::refresh_start_ns(r + 1) - 1000000);
    kit::wait_until_ns(kit::refresh_start_ns(r + 1));
    EXPECT_GE(host_->real_ns(), kit::refresh_start_ns(r + 1));
  }
  EXPECT_TRUE(ahead);
}

}  // namespace
}  // namespace host
