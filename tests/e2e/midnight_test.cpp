// SPDX-License-Identifier: GPL-2.0-or-later
// Play and the main menu across midnight, where the BIOS clock goes from
// 1573039 back to 0: an idle period across it waits for input before the
// demonstration, and a wall's further balls still follow in their time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"

namespace {

using e2e::TempDir;

constexpr long kMidnight = 1573040;
// The clock's 1140 ticks of idle time are this many VGA refreshes.
constexpr int kIdleRefreshes = 4392;
// Seed 1 gives the demonstration a level-4 wall, two balls; its second ball
// becomes due this many ticks after the clock's start.
constexpr unsigned kLevelFourSeed = 1;
constexpr long kSecondBallDue = 1166;

// Clock ticks from the first ball of a wall to the launch in frame `frame`:
// frames wait one and two retraces in turn, and the first ball flies before
// frame 1.
double ticks_before(long frame) { return static_cast<double>(3 * (frame - 1) / 2) * 1193180.0 / 65536.0 / e2e::kVgaHz; }

std::string clock_at(long ticks) { return "VORTELIX_CLOCK=" + std::to_string(ticks); }

TEST(Midnight, AnIdlePeriodAcrossMidnightWaitsForInput) {
  TempDir dir;
  e2e::copy_data(dir);
  // 500 ticks before midnight; long after the idle time, a key that moves
  // nothing restarts it, and with two players chosen the demonstration
  // plays with two.
  const int key = kIdleRefreshes + 2000;
  const std::string script = std::to_string(key) + " key p\n" + std::to_string(key + 20) + " key Return\n" +
                             std::to_string(key + 20 + kIdleRefreshes + 200) + " quit\n";
  const e2e::Result r = e2e::play(dir, script, 2, {clock_at(kMidnight - 500)});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<e2e::TraceLine> trace = e2e::read_trace(dir.file("trace.txt"));
  const std::vector<std::string> events = e2e::events(trace);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1], "game players 2 demo 1");
  // Frames only since just before the quit: the demonstration began after
  // the second key, not at the first idle time-out.
  EXPECT_LT(e2e::frames(trace).size(), 200u);
}

TEST(Midnight, AFurtherBallDueBeforeMidnightFollowsAfter58To76Ticks) {
  // The second ball becomes due 30 ticks, and 1 tick, before midnight.
  for (long before : {30L, 1L}) {
    TempDir dir;
    e2e::copy_data(dir);
    const e2e::Result r = e2e::play(dir, std::to_string(kIdleRefreshes + 800) + " quit\n", kLevelFourSeed,
                                    {clock_at(kMidnight - kSecondBallDue - before)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<e2e::TraceLine> trace = e2e::read_trace(dir.file("trace.txt"));
    ASSERT_EQ(e2e::events(trace)[3], "wall 4");
    long second = 0;
    for (const e2e::FrameLine& f : e2e::frames(trace)) {
      if (second == 0 && f.balls.size() == 2) second = f.frame;
    }
    ASSERT_NE(second, 0) << "no second ball when due " << before << " ticks before midnight";
    EXPECT_GE(ticks_before(second), 57.5);
    EXPECT_LE(ticks_before(second), 76.5);
  }
}

}  // namespace
