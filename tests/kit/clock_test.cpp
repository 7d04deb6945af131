// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/video.h"

namespace {

constexpr int64_t kMs = 1'000'000;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::install_host(nullptr);
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
  }
  void TearDown() override {
    kit::install_host(nullptr);
    kit::reset();
  }

  // The game's retrace wait, counting its port reads.
  int wait_for_vsync() {
    int reads = 0;
    auto retrace = [&reads] {
      ++reads;
      return (inportb(0x3DA) & 8) != 0;
    };
    while (retrace()) {
    }
    while (!retrace()) {
    }
    return reads;
  }

  // Every refresh announced, with the time seen while it was announced.
  void record_refreshes() {
    recording_ = kit::add_refresh_listener([this](int64_t refresh) {
      refreshes.push_back(refresh);
      times.push_back(kit::now_ns());
    });
  }

  kit::RefreshHandle recording_;
  std::vector<int64_t> refreshes;
  std::vector<int64_t> times;
};

TEST_F(ClockTest, RefreshesStartAtExactTimesOfTheAdaptersRate) {
  struct Case {
    kit::Adapter adapter;
    double hz;
    int64_t refresh;
    int64_t start_ns;
  };
  const Case cases[] = {
      {kit::Adapter::vga, 70.086, 1, 14'268'184},
      {kit::Adapter::vga, 70.086, 70086, 1'000'000'000'000},
      {kit::Adapter::vga, 70.086, 3, 42'804'554},
      {kit::Adapter::ega, 59.92, 1, 16'688'918},
      {kit::Adapter::cga, 59.92, 59920, 1'000'000'000'000},
      {kit::Adapter::none, 59.92, 2, 33'377'837},
      // A week and a year on: the product of a refresh's tenths and the
      // nanoseconds of a second outgrows 64 bits within a day and a half.
      {kit::Adapter::vga, 70.086, 42'388'013, 604'800'002'853'636},
      {kit::Adapter::vga, 70.086, 2'210'000'003, 31'532'688'454'184'858},
      {kit::Adapter::ega, 59.92, 1'890'000'001, 31'542'056'091'455'273},
  };
  for (const Case& c : cases) {
    kit::reset();
    kit::set_adapter(c.adapter);
    EXPECT_DOUBLE_EQ(kit::refresh_hz(), c.hz);
    EXPECT_EQ(kit::refresh_start_ns(c.refresh), c.start_ns) << c.refresh << " at " << c.hz;
  }
}

TEST_F(ClockTest, RefreshZeroIsAnnouncedByTheFirstLookAtTheClock) {
  record_refreshes();
  EXPECT_EQ(kit::now_ns(), 0);
  EXPECT_EQ(refreshes, std::vector<int64_t>{0});
  EXPECT_EQ(kit::current_refresh(), 0);
}

TEST_F(ClockTest, OneLongWaitAnnouncesEveryRefreshInOrderAtItsStartWithoutDrift) {
  record_refreshes();
  kit::wait_until_ns(kit::refresh_start_ns(100000) + 5);
  ASSERT_EQ(refreshes.size(), 100001u);
  for (int64_t k = 0; k <= 100000; ++k) {
    ASSERT_EQ(refreshes[k], k);
    ASSERT_EQ(times[k], kit::refresh_start_ns(k));
  }
  EXPECT_EQ(kit::refresh_start_ns(100000), 1'426'818'480'152);
  EXPECT_EQ(kit::current_refresh(), 100000);
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(100000) + 5);
}

TEST_F(ClockTest, PollsNeverSkipARefresh) {
  record_refreshes();
  while (kit::current_refresh() < 300) kit::poll_idle();
  ASSERT_EQ(refreshes.size(), 301u);
  for (int64_t k = 0; k <= 300; ++k) {
    ASSERT_EQ(refreshes[k], k);
    ASSERT_EQ(times[k], kit::refresh_start_ns(k));
  }
}

TEST_F(ClockTest, PollIdleLetsHalfAMillisecondPass) {
  kit::poll_idle();
  kit::poll_idle();
  EXPECT_EQ(kit::now_ns(), 1 * kMs);
}

TEST_F(ClockTest, RetraceWaitReturnsAtEachRefreshStartInTwoOrThreeReads) {
  EXPECT_EQ(wait_for_vsync(), 3);  // time 0 is inside the retrace of refresh 0
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(1));
  for (int64_t k = 2; k < 2000; ++k) {
    ASSERT_EQ(wait_for_vsync(), 2);
    ASSERT_EQ(kit::now_ns(), kit::refresh_start_ns(k));
  }
}

TEST_F(ClockTest, RetraceWaitStartedAnywhereInARefreshEndsAtTheNextStart) {
  struct Case {
    int64_t into_refresh_ns;
    int reads;
  };
  // The retrace lasts the first tenth of a refresh, 1.43 ms at 70 Hz.
  const Case cases[] = {{0, 3}, {kMs / 2, 3}, {1'426'817, 3}, {1'426'818, 2}, {5 * kMs, 2}, {14 * kMs, 2}};
  for (const Case& c : cases) {
    kit::reset();
    kit::wait_until_ns(kit::refresh_start_ns(10) + c.into_refresh_ns);
    EXPECT_EQ(wait_for_vsync(), c.reads) << c.into_refresh_ns;
    EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(11)) << c.into_refresh_ns;
  }
}

// A host may show the next picture early while the program waits for the
// retrace, and only then: a plain wait, or the program between waits, is
// no retrace wait.
TEST_F(ClockTest, TheRetraceWaitIsKnownAsSuchWhileItLasts) {
  std::vector<bool> heard;
  auto listening = kit::add_refresh_listener([&heard](int64_t) { heard.push_back(kit::awaiting_retrace()); });
  kit::wait_until_ns(kit::refresh_start_ns(3));
  EXPECT_FALSE(kit::awaiting_retrace());
  wait_for_vsync();
  EXPECT_FALSE(kit::awaiting_retrace());
  EXPECT_EQ(heard, (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(ClockTest, OtherPortsReadAllOnesWithoutTime) {
  EXPECT_EQ(inportb(0x60), 0xFF);
  EXPECT_EQ(inportb(0x3D9), 0xFF);
  EXPECT_EQ(kit::now_ns(), 0);
}

// Tick n begins at the first nanosecond whose count of ticks reaches n,
// n x 65536 / 1193180 seconds rounded up.
struct TickStart {
  int ticks;
  int64_t ns;
};
constexpr TickStart kTickStarts[] = {
    {1, 54'925'494}, {5, 274'627'467}, {18, 988'658'878}, {95, 5'217'921'856}, {1140, 62'615'062'271},
};

TEST_F(ClockTest, ClockTicksFromTheStartValue) {
  kit::set_clock_start(1000);
  EXPECT_EQ(fg_getclock(), 1000);
  kit::wait_until_ns(54'925'493);
  EXPECT_EQ(fg_getclock(), 1000);
  kit::wait_until_ns(54'925'494);
  EXPECT_EQ(fg_getclock(), 1001);
  kit::wait_until_ns(62'615'062'271);
  EXPECT_EQ(fg_getclock(), 2140);
}

TEST_F(ClockTest, ReadingTheClockLetsNoTimePass) {
  fg_getclock();
  fg_getclock();
  EXPECT_EQ(kit::now_ns(), 0);
}

TEST_F(ClockTest, ClockGoesBackToZeroAtMidnight) {
  kit::set_clock_start(kit::kTicksPerDay - 2);
  fg_waitfor(1);
  EXPECT_EQ(fg_getclock(), kit::kTicksPerDay - 1);
  fg_waitfor(1);
  EXPECT_EQ(fg_getclock(), 0);
  fg_waitfor(5);
  EXPECT_EQ(fg_getclock(), 5);
}

// Measured from the clock's reading at the start of a wait.
TEST_F(ClockTest, TicksSinceCountOnPastMidnight) {
  struct Case {
    long start;
    int wait;
    long since;
  };
  const Case cases[] = {
      {1000, 76, 76},
      {kit::kTicksPerDay - 30, 76, 76},
      {kit::kTicksPerDay - 1, 1, 1},
      {kit::kTicksPerDay - 500, 1141, 1141},
      {5, 0, 0},
  };
  for (const Case& c : cases) {
    kit::reset();
    kit::set_clock_start(c.start);
    fg_waitfor(c.wait);
    EXPECT_EQ(kit::ticks_since(c.start), c.since) << c.start;
  }
}

TEST_F(ClockTest, WaitForTicksLastsExactlyThatManyTicks) {
  for (const TickStart& t : kTickStarts) {
    kit::reset();
    fg_waitfor(t.ticks);
    EXPECT_EQ(kit::now_ns(), t.ns) << t.ticks;
    EXPECT_EQ(fg_getclock(), t.ticks);
  }
}

TEST_F(ClockTest, WaitForNoTicksLetsNoTimePass) {
  fg_waitfor(0);
  fg_waitfor(-3);
  EXPECT_EQ(kit::now_ns(), 0);
}

TEST_F(ClockTest, QuitRequestEndsTheNextWaitAndPoll) {
  kit::request_quit();
  EXPECT_TRUE(kit::quit_requested());
  EXPECT_THROW(kit::wait_ns(kMs), kit::QuitRequested);
  EXPECT_THROW(kit::poll_idle(), kit::QuitRequested);
  EXPECT_THROW(fg_waitfor(1), kit::QuitRequested);
  kit::reset();
  EXPECT_FALSE(kit::quit_requested());
  EXPECT_NO_THROW(kit::poll_idle());
}

TEST_F(ClockTest, QuitDuringALongWaitStopsItAtThatRefresh) {
  auto quitting = kit::add_refresh_listener([](int64_t refresh) {
    if (refresh == 7) kit::request_quit();
  });
  record_refreshes();
  EXPECT_THROW(fg_waitfor(95), kit::QuitRequested);
  EXPECT_EQ(refreshes.back(), 7);
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(7));
}

TEST_F(ClockTest, ListenersSeeTimeStandStillWhenTheyPoll) {
  auto polling = kit::add_refresh_listener([](int64_t) {
    unsigned char key = 0;
    unsigned char aux = 0;
    fg_intkey(&key, &aux);
    kit::poll_idle();
  });
  record_refreshes();
  kit::wait_until_ns(kit::refresh_start_ns(3));
  EXPECT_EQ(refreshes, (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(times, (std::vector<int64_t>{kit::refresh_start_ns(0), kit::refresh_start_ns(1), kit::refresh_start_ns(2),
                                         kit::refresh_start_ns(3)}));
}

TEST_F(ClockTest, AListenerIsHeardUntilItsHandleGoes) {
  std::vector<int64_t> heard;
  {
    auto listening = kit::add_refresh_listener([&heard](int64_t refresh) { heard.push_back(refresh); });
    kit::RefreshHandle moved = std::move(listening);
    kit::wait_until_ns(kit::refresh_start_ns(2));
  }
  kit::wait_until_ns(kit::refresh_start_ns(4));
  EXPECT_EQ(heard, (std::vector<int64_t>{0, 1, 2}));
}

// The listener after the one removed still runs at that refresh, and the
// removed one's captures live until it returns (ASan sees it otherwise).
TEST_F(ClockTest, AListenerRemovedWhileListenersRunIsNotCalledAgain) {
  std::vector<std::string> heard;
  kit::RefreshHandle first;
  first = kit::add_refresh_listener([&heard, &first, name = std::string("first")](int64_t refresh) {
    if (refresh == 1) first.reset();
    heard.push_back(name + std::to_string(refresh));
  });
  auto second = kit::add_refresh_listener([&](int64_t refresh) { heard.push_back("second" + std::to_string(refresh)); });
  kit::wait_until_ns(kit::refresh_start_ns(2));
  EXPECT_EQ(heard, (std::vector<std::string>{"first0", "second0", "first1", "second1", "second2"}));
}

TEST_F(ClockTest, AHandleFromBeforeAResetLeavesNewerListenersAlone) {
  auto old = std::make_unique<kit::RefreshHandle>(kit::add_refresh_listener([](int64_t) { FAIL(); }));
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  int heard = 0;
  auto listening = kit::add_refresh_listener([&heard](int64_t) { ++heard; });
  old.reset();
  kit::wait_until_ns(kit::refresh_start_ns(1));
  EXPECT_EQ(heard, 2);
}

TEST_F(ClockTest, SameCallsGiveSameTimes) {
  auto run = [this] {
    kit::reset();
    std::vector<int64_t> seen;
    for (int i = 0; i < 50; ++i) {
      wait_for_vsync();
      kit::poll_idle();
      fg_waitfor(i % 3);
      seen.push_back(kit::now_ns());
      seen.push_back(fg_getclock());
    }
    return seen;
  };
  EXPECT_EQ(run(), run());
}

// A real clock that the test moves by hand.
class FakeRealtimeHost : public kit::Host {
 public:
  bool realtime() const override { return true; }
  int64_t real_ns() override { return real; }
  void sleep_until_ns(int64_t t_ns) override {
    sleeps.push_back(t_ns);
    real = std::max(real, t_ns);
  }
  void pump() override { ++pumps; }

  int64_t real = 0;
  std::vector<int64_t> sleeps;
  int pumps = 0;
};

class RealtimeClockTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    kit::install_host(&host);
  }
  FakeRealtimeHost host;
};

TEST_F(RealtimeClockTest, TimeCatchesUpWithTheRealClockAndNeverGoesBack) {
  record_refreshes();
  host.real = kit::refresh_start_ns(3) + 10;
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(3) + 10);
  EXPECT_EQ(refreshes, (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(times[2], kit::refresh_start_ns(2));
  host.real = 5;
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(3) + 10);
}

TEST_F(RealtimeClockTest, WaitsSleepRefreshByRefreshAndPump) {
  record_refreshes();
  const int64_t end = kit::refresh_start_ns(2) + 3 * kMs;
  kit::wait_until_ns(end);
  EXPECT_EQ(host.sleeps, (std::vector<int64_t>{kit::refresh_start_ns(1), kit::refresh_start_ns(2), end}));
  EXPECT_EQ(refreshes, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(kit::now_ns(), end);
  EXPECT_GE(host.pumps, 1);
}

// A poll between other work lets no time pass; a program that only polls
// sleeps until the next refresh, then polls a few times more, and a wait
// starts the count anew.
TEST_F(RealtimeClockTest, OnlyAProgramThatKeepsPollingSleeps) {
  host.real = 7 * kMs;
  for (int i = 0; i < 4; ++i) kit::poll_idle();
  EXPECT_EQ(host.sleeps, std::vector<int64_t>{});
  EXPECT_EQ(kit::now_ns(), 7 * kMs);
  EXPECT_EQ(host.pumps, 4);
  kit::poll_idle();
  EXPECT_EQ(host.sleeps, std::vector<int64_t>{kit::refresh_start_ns(1)});
  for (int i = 0; i < 5; ++i) kit::poll_idle();
  EXPECT_EQ(host.sleeps, (std::vector<int64_t>{kit::refresh_start_ns(1), kit::refresh_start_ns(2)}));
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(2));
  host.sleeps.clear();
  kit::wait_ns(kMs);
  kit::poll_idle();
  EXPECT_EQ(host.sleeps, std::vector<int64_t>{kit::refresh_start_ns(2) + kMs});
}

// Behind the real clock, each poll moves on by one refresh, so that a key
// held for one refresh is seen by a program that polls for it.
TEST_F(RealtimeClockTest, APollMovesOnAtMostOneRefresh) {
  record_refreshes();
  host.real = kit::refresh_start_ns(5) + kMs;
  kit::poll_idle();
  EXPECT_EQ(refreshes, std::vector<int64_t>{0});
  kit::poll_idle();
  kit::poll_idle();
  EXPECT_EQ(refreshes, (std::vector<int64_t>{0, 1, 2}));
}

// The menu's loop: the retrace, two polls, the next retrace, which is the
// very next refresh.
TEST_F(RealtimeClockTest, PollsBetweenRetracesMissNoRefresh) {
  for (int64_t refresh = 1; refresh <= 5; ++refresh) {
    wait_for_vsync();
    EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(refresh));
    kit::poll_idle();
    kit::poll_idle();
  }
}

TEST_F(RealtimeClockTest, RetraceWaitEndsAtARefreshStartAfterOversleeping) {
  host.real = kit::refresh_start_ns(4) + 6 * kMs;
  wait_for_vsync();
  EXPECT_EQ(kit::now_ns(), kit::refresh_start_ns(5));
}

// An exact timeline on a realtime host moves only through waits and polls,
// as headless, so that the program's timeline does not depend on when the
// real clock is read.
class ExactRealtimeClockTest : public RealtimeClockTest {
 protected:
  void SetUp() override {
    RealtimeClockTest::SetUp();
    kit::keep_timeline_exact();
  }
};

TEST_F(ExactRealtimeClockTest, TimeNeverJumpsToTheRealClock) {
  record_refreshes();
  host.real = kit::refresh_start_ns(3) + 10;
  EXPECT_EQ(kit::now_ns(), 0);
  EXPECT_EQ(fg_getclock(), 0);
  EXPECT_EQ(refreshes, (std::vector<int64_t>{0}));
}

TEST_F(ExactRealtimeClockTest, APollLetsHalfAMillisecondPassAsHeadless) {
  kit::wait_until_ns(7 * kMs);
  kit::poll_idle();
  EXPECT_EQ(host.sleeps.back(), 7 * kMs + kMs / 2);
  EXPECT_EQ(kit::now_ns(), 7 * kMs + kMs / 2);
}

// A program stopped for five seconds goes on where it stood, a tenth of a
// second behind, rather than racing through the five seconds.
TEST_F(ExactRealtimeClockTest, AStallIsLeftOutBeyondATenthOfASecond) {
  kit::wait_until_ns(10 * kMs);
  host.real = 5000 * kMs;
  kit::wait_until_ns(11 * kMs);
  EXPECT_EQ(kit::now_ns(), 11 * kMs);
  EXPECT_EQ(host.sleeps.back(), 11 * kMs + (5000 - 10 - 100) * kMs);
  EXPECT_EQ(kit::emulated_ns_at_real(host.real), 5000 * kMs - (5000 - 10 - 100) * kMs);
}

// Host input arrives only within waits, so the waits begun place it.
TEST_F(ClockTest, EveryWaitAndPollIsCountedAndHookedBeforeTheHostPumps) {
  std::vector<kit::Moment> seen;
  kit::on_wait([&seen](const kit::Moment& m) { seen.push_back(m); });
  EXPECT_EQ(kit::moment().wait, 0u);
  EXPECT_EQ(kit::moment().refresh, -1);
  kit::wait_until_ns(kit::refresh_start_ns(2) + 1);
  kit::poll_idle();
  fg_waitfor(0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].wait, 1u);
  EXPECT_EQ(seen[0].refresh, -1);
  EXPECT_EQ(seen[1].wait, 2u);
  EXPECT_EQ(seen[1].refresh, 2);
  EXPECT_EQ(seen[2].wait, 3u);
  EXPECT_EQ(kit::moment().wait, 3u);
}

}  // namespace
