// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu's idle period and the demonstration it starts, watched at
// every refresh from inside the running program: the clock and whether the
// demonstration runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "e2e.h"
#include "game/objects.h"
#include "kit/clock.h"

namespace {

using e2e::TempDir;

struct Refresh {
  long clock = 0;
  int demo = 0;
};
std::vector<Refresh> watched;

// The clock and Demo at the start of every refresh, in refresh order; empty
// when the run failed.
std::vector<Refresh> watch(const std::string& script, unsigned seed, std::optional<long> clock = std::nullopt) {
  TempDir dir;
  e2e::copy_data(dir);
  const std::string seen = dir.file("seen.txt");
  const auto prepare = [] {
    watched.clear();
    return kit::add_refresh_listener([](int64_t) { watched.push_back({fg_getclock(), Demo}); });
  };
  const auto report = [&seen] {
    std::FILE* out = std::fopen(seen.c_str(), "w");
    for (const Refresh& r : watched) std::fprintf(out, "%ld %d\n", r.clock, r.demo);
    std::fclose(out);
  };
  std::vector<Refresh> out;
  if (!e2e::run_in_child(dir, script, seed, "", prepare, report, clock)) return out;
  std::istringstream in(e2e::read_file(seen));
  Refresh r;
  while (in >> r.clock >> r.demo) out.push_back(r);
  return out;
}

// The refresh in which the main menu's poll started the demonstration: the
// one before the first to see it running. -1 when none did.
long demo_start(const std::vector<Refresh>& refreshes) {
  for (size_t i = 1; i < refreshes.size(); ++i) {
    if (refreshes[i].demo != 0) return static_cast<long>(i) - 1;
  }
  return -1;
}

// A key the main menu reads but has no item for restarts the idle period at
// refresh 300, well after the menu is up.
const char kRestart[] = "300 key z\n";
constexpr int kRestartRefresh = 300;
// Past the idle time after refresh 300 (1141 ticks are about 4394 refreshes).
constexpr int kEnd = 5200;

TEST(IdlePeriod, TheDemonstrationStartsAtTheFirstPollPast1140TicksWithoutInput) {
  const std::vector<Refresh> r = watch(std::string(kRestart) + std::to_string(kEnd) + " quit\n", 2);
  const long start = demo_start(r);
  ASSERT_GT(start, kRestartRefresh) << "no demonstration started";
  const long idle = r[kRestartRefresh].clock;
  EXPECT_EQ(r[start].clock - idle, 1141) << "the demonstration started that many ticks after the last key";
  EXPECT_EQ(r[start - 1].clock - idle, 1140) << "the poll before it was already past the idle time";
}

// Menu up 500 ticks before midnight, where the clock goes back to 0: the
// idle period that crosses it starts nothing, however long it lasts, until
// a key restarts it after midnight; the demonstration then comes at the
// first poll past 1140 ticks, as at any other hour.
TEST(IdlePeriod, AcrossMidnightItWaitsForInputAndThenRunsItsFullLength) {
  constexpr long kMidnight = 1573040;
  constexpr int kKey = 7000;
  const std::vector<Refresh> r =
      watch(std::to_string(kKey) + " key z\n" + std::to_string(kKey + kEnd) + " quit\n", 2, kMidnight - 500);
  ASSERT_GT(r.size(), static_cast<size_t>(kKey + kEnd - 100)) << "the run ended early";
  ASSERT_LT(r[kKey].clock, r[0].clock) << "the key came before midnight";
  for (int i = 0; i <= kKey; ++i) ASSERT_EQ(r[i].demo, 0) << "a demonstration ran at refresh " << i;
  const long start = demo_start(r);
  ASSERT_GT(start, kKey) << "no demonstration after the key";
  EXPECT_EQ(r[start].clock - r[kKey].clock, 1141) << "the demonstration started that many ticks after the key";
}

struct MotionCase {
  const char* what;
  int dx, dy;
  bool restarts;
};

// At refresh 1000 the mouse moves; the menu puts it back at rest after each
// read. A move beyond 2 pixels is a cursor key (right and left move the
// highlight, with its flash of two ticks); one within them is nothing.
TEST(IdlePeriod, OnlyMouseMotionBeyondTheDeadZoneRestartsIt) {
  const MotionCase cases[] = {
      {"2 pixels right", 2, 0, false},
      {"2 pixels left and 2 down", -2, 2, false},
      {"3 pixels right", 3, 0, true},
      {"3 pixels left", -3, 0, true},
  };
  constexpr int kMove = 1000;
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = std::string(kRestart) + std::to_string(kMove) + " mouse " + std::to_string(c.dx) +
                               " " + std::to_string(c.dy) + "\n" + std::to_string(kEnd + kMove) + " quit\n";
    const std::vector<Refresh> r = watch(script, 2);
    const long start = demo_start(r);
    ASSERT_GT(start, kMove) << "no demonstration started";
    if (c.restarts) {
      const long after = r[start].clock - r[kMove].clock;
      EXPECT_GE(after, 1141);
      EXPECT_LE(after, 1143) << "the idle period restarted later than the move";
    } else {
      EXPECT_EQ(r[start].clock - r[kRestartRefresh].clock, 1141) << "the move restarted the idle period";
    }
  }
}

// Keys in the demonstration: a letter, Return and Space change nothing; Esc
// held ends it.
TEST(Demonstration, OnlyEscOfTheKeysEndsIt) {
  const std::string script = std::string(kRestart) +
                             "4800 key a\n4850 key Return\n4900 key Space\n"
                             "5000 down Escape\n5005 up Escape\n5200 quit\n";
  const std::vector<Refresh> r = watch(script, 2);
  const long start = demo_start(r);
  ASSERT_GT(start, kRestartRefresh) << "no demonstration started";
  ASSERT_LT(start, 4800) << "the demonstration started after the keys";
  ASSERT_GE(r.size(), 5010u);
  for (long i = start + 1; i <= 5000; ++i) ASSERT_EQ(r[i].demo, 1) << "the demonstration ended at refresh " << i;
  EXPECT_EQ(r[5005].demo, 0) << "Esc did not end the demonstration";
}

}  // namespace
