// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/vsync.h"

#include <gtest/gtest.h>

#include "kit/clock.h"
#include "kit/host.h"

namespace {

// Two checks work together: the refresh number must have advanced, and the clock must equal that
// refresh's start exactly, so returning partway through a refresh fails.
TEST(WaitForVsync, ReturnsAtTheStartOfTheNextRefresh) {
  kit::reset();
  int64_t before = kit::current_refresh();
  Wait_For_Vsync();
  int64_t r = kit::current_refresh();
  EXPECT_GT(r, before);
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(r));

  // Called again at once, it lets the retrace under way pass.
  Wait_For_Vsync();
  EXPECT_EQ(kit::current_refresh(), r + 1);
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(r + 1));
}

TEST(WaitForVsync, FromLateInARefresh) {
  kit::reset();
  // Stops 1000 ns short of refresh 4, counting from the clock's zero after the reset, so the wait
  // under test has only that sliver left to cover.
  kit::wait_ns(kit::refresh_start_ns(4) - 1000);
  ASSERT_EQ(kit::current_refresh(), 3);
  Wait_For_Vsync();
  EXPECT_EQ(kit::current_refresh(), 4);
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(4));
}

}  // namespace
