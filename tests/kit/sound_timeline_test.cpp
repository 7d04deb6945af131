// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/sound_timeline.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

namespace kit {

// Checks the timeline that turns effects and tunes into tones with absolute start and end times.
// The tests give a SoundTimeline steps of divisor and length in sound units, then ask for the
// tones that meet a window of time. Expected times come from sound_units_ns, taken on the total
// count from the start. The comparison and printing of Tone sit in the type's own namespace, where
// argument-dependent lookup from GoogleTest and std::vector finds them.
bool operator==(const Tone& a, const Tone& b) {
  return a.start_ns == b.start_ns && a.end_ns == b.end_ns && a.divisor == b.divisor;
}
void PrintTo(const Tone& t, std::ostream* os) { *os << "{" << t.start_ns << ", " << t.end_ns << ", " << t.divisor << "}"; }

namespace {

constexpr int64_t kUnitNs = 13730535;  // 16383 / 1193180 s, rounded down

// The buffer takes 64 tones, so a window over an endless effect has to be narrow; kNever as the
// end suits effects that stop.
std::vector<Tone> tones(const SoundTimeline& timeline, int64_t from, int64_t to) {
  std::array<Tone, 64> out;
  const size_t n = timeline.tones(from, to, out.data(), out.size());
  return std::vector<Tone>(out.begin(), out.begin() + n);
}

TEST(SoundUnits, EdgesAreCountedFromTheStart) {
  EXPECT_EQ(sound_units_ns(0), 0);
  EXPECT_EQ(sound_units_ns(1), kUnitNs);
  // 36 times the rounded unit is 494299260, 7 ns short: the rounding falls on the product, not on
  // the unit.
  EXPECT_EQ(sound_units_ns(36), 494299267);
  // 1193180 units are exactly 16383 s; adding up rounded units would not be.
  EXPECT_EQ(sound_units_ns(1193180), 16383 * 1'000'000'000LL);
  // A count whose time would overflow 64 bits gives kNever instead of wrapping.
  EXPECT_EQ(sound_units_ns(int64_t{1} << 62), kNever);
}

TEST(SoundTimeline, PlaysEveryPassOfTheSteps) {
  SoundTimeline t;
  const int64_t s = 1000;
  // Divisor 0 is a rest: it takes its unit but yields no tone, so a pass lasts 2 + 1 + 3 = 6 units
  // and the second begins at unit 6.
  t.play(s, {{2711, 2}, {0, 1}, {1000, 3}}, 2, true);
  const std::vector<Tone> expected = {
      {s, s + sound_units_ns(2), 2711},
      {s + sound_units_ns(3), s + sound_units_ns(6), 1000},
      {s + sound_units_ns(6), s + sound_units_ns(8), 2711},
      {s + sound_units_ns(9), s + sound_units_ns(12), 1000},
  };
  EXPECT_EQ(tones(t, 0, kNever), expected);
  EXPECT_EQ(t.end_ns(), s + sound_units_ns(12));
  EXPECT_TRUE(t.effect_sounding(s + sound_units_ns(12) - 1));
  // The end is exclusive: the effect sounds up to the nanosecond before it.
  EXPECT_FALSE(t.effect_sounding(s + sound_units_ns(12)));
}

TEST(SoundTimeline, EndlessEffectKeepsItsTimingForHours) {
  SoundTimeline t;
  t.play(0, {{500, 1}, {600, 2}}, -1, true);
  // Pass one million of three units, some eleven hours on.
  const int64_t u = 3'000'000;
  // The window opens 1 ns before unit u, so it still meets the tone ending there, which comes back
  // with its full times, not clipped. The tone starting at u + 1, the window's end, is left out.
  EXPECT_EQ(tones(t, sound_units_ns(u) - 1, sound_units_ns(u + 1)),
            (std::vector<Tone>{{sound_units_ns(u - 2), sound_units_ns(u), 600},
                               {sound_units_ns(u), sound_units_ns(u + 1), 500}}));
  EXPECT_EQ(tones(t, sound_units_ns(u + 1), sound_units_ns(u + 1) + 1),
            (std::vector<Tone>{{sound_units_ns(u + 1), sound_units_ns(u + 3), 600}}));
  EXPECT_EQ(t.end_ns(), kNever);
}

TEST(SoundTimeline, StopCutsTheToneAndEndsTheEffect) {
  SoundTimeline t;
  t.play(0, {{500, 10}}, -1, true);
  t.stop(5 * kUnitNs);
  EXPECT_EQ(tones(t, 0, kNever), (std::vector<Tone>{{0, 5 * kUnitNs, 500}}));
  EXPECT_FALSE(t.effect_sounding(5 * kUnitNs));
  // The last argument decides whether the sound counts as an effect: with false, playing() answers
  // true but effect_sounding() does not.
  t.play(6 * kUnitNs, {{700, 1}}, 1, false);
  EXPECT_TRUE(t.playing(6 * kUnitNs));
  EXPECT_FALSE(t.effect_sounding(6 * kUnitNs));
  EXPECT_EQ(tones(t, 0, kNever).size(), 2u);
}

TEST(SoundTimeline, PassWithoutDurationEndsAtOnce) {
  SoundTimeline t;
  // An endless repetition of a pass of length 0 would never move time on, so it has to end where
  // it starts.
  t.play(100, {{500, 0}, {600, 0}}, -1, true);
  EXPECT_EQ(t.end_ns(), 100);
  EXPECT_FALSE(t.effect_sounding(100));
  EXPECT_TRUE(tones(t, 0, kNever).empty());
}

TEST(SoundTimeline, ForgetsOnlyWhatHasEnded) {
  SoundTimeline t;
  t.play(0, {{500, 1}}, 1, true);
  t.play(2 * kUnitNs, {{600, 1}}, 1, true);
  // The first tone ended at one unit and goes; the second starts exactly at the limit and stays.
  t.forget_before(2 * kUnitNs);
  EXPECT_EQ(tones(t, 0, kNever), (std::vector<Tone>{{2 * kUnitNs, 2 * kUnitNs + sound_units_ns(1), 600}}));
}

}  // namespace
}  // namespace kit
