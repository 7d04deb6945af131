// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/present_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace host {
namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kRefreshNs = 14268 * 1000;

TEST(PresentPace, APresentWaitsAsLongAsTheLastOneTook) {
  PresentPace pace;
  EXPECT_TRUE(pace.may_present(0));
  pace.presented(100 * kMs, 130 * kMs);
  EXPECT_FALSE(pace.may_present(130 * kMs));
  EXPECT_FALSE(pace.may_present(159 * kMs));
  EXPECT_TRUE(pace.may_present(160 * kMs));
  // A cheap present leaves the next refresh free to show its picture.
  pace.presented(200 * kMs, 200 * kMs + kMs / 10);
  EXPECT_TRUE(pace.may_present(200 * kMs + kRefreshNs));
}

// A dissolve: the game draws and waits a millisecond at a time, on a
// machine where a picture takes two refreshes to show. Each refresh the game
// passes without sleeping may show the picture, as the pace allows; one it
// sleeps in shows it anyway.
struct Dissolve {
  int64_t done_ns = 0;  // how much of the dissolve's schedule is done
  int presents = 0;
  int64_t longest_unshown_ns = 0;
};

Dissolve dissolve_for(int64_t real_limit_ns, bool paced) {
  constexpr int64_t kPresentNs = 2 * kRefreshNs;
  PresentPace pace;
  Dissolve run;
  int64_t real = 0, next_refresh = 0, shown_at = 0;
  auto present = [&] {
    pace.presented(real, real + kPresentNs);
    real += kPresentNs;
    ++run.presents;
    run.longest_unshown_ns = std::max(run.longest_unshown_ns, real - shown_at);
    shown_at = real;
  };
  while (real < real_limit_ns) {
    run.done_ns += kMs;
    bool shown_this_refresh = false;
    // The refreshes the real clock has begun when the game looks at it.
    const int64_t now = real;
    for (; next_refresh <= now; next_refresh += kRefreshNs) {
      shown_this_refresh = false;
      if (!paced || pace.may_present(real)) {
        present();
        shown_this_refresh = true;
      }
    }
    if (run.done_ns > real) {
      if (!shown_this_refresh) present();
      real = std::max(real, run.done_ns);
    }
  }
  return run;
}

TEST(PresentPace, AGameBehindTheClockCatchesUpAndIsStillShown) {
  const int64_t ten_seconds = 10000 * kMs;
  const Dissolve unpaced = dissolve_for(ten_seconds, false);
  const Dissolve paced = dissolve_for(ten_seconds, true);
  // Unpaced, each catching up shows more refreshes than it began with: ten
  // seconds take the game about 9 ms into its dissolve.
  EXPECT_LT(unpaced.done_ns, ten_seconds / 20);
  // Paced, it keeps up with the clock, and the window still shows a new
  // picture at least every four presents' time and a refresh.
  EXPECT_GE(paced.done_ns, ten_seconds / 2);
  EXPECT_GT(paced.presents, 100);
  EXPECT_LE(paced.longest_unshown_ns, 4 * 2 * kRefreshNs + kRefreshNs);
}

}  // namespace
}  // namespace host
