// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/stream_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "kit/synth.h"

namespace kit {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSecond = 1000 * kMs;

struct CorrectionCase {
  int64_t error_ns;
  bool silent;
  int64_t expected_ns;
};

// 480 frames are 10 ms, of which a thousandth is 10 us.
TEST(StreamClock, CorrectsAllAtOnceInSilenceAndSlowlyWhileSounding) {
  const CorrectionCase cases[] = {
      {5 * kMs, true, 5 * kMs},       {-5 * kMs, true, -5 * kMs},    {5 * kMs, false, 10'000},
      {-5 * kMs, false, -10'000},     {300'000, false, 0},           {-300'000, false, 0},
      {40 * kMs, false, 10'000},      {150 * kMs, false, 150 * kMs}, {-150 * kMs, false, -150 * kMs},
      {7'000, false, 0},
      {7'000, true, 7'000},
  };
  for (const CorrectionCase& c : cases) {
    EXPECT_EQ(StreamClock::correction(c.error_ns, 480, c.silent), c.expected_ns)
        << c.error_ns << (c.silent ? " silent" : " sounding");
  }
}

TEST(StreamClock, FirstBlockEndsTheMarginBeforeTheCall) {
  StreamClock clock(2 * kMs);
  const int64_t error = clock.observe(kSecond, 480);
  EXPECT_EQ(error, kSecond - 10 * kMs - 2 * kMs);
  clock.shift(error);
  EXPECT_EQ(clock.next_ns(), 988 * kMs);
}

TEST(StreamClock, LateCallsMoveNothing) {
  StreamClock clock(2 * kMs);
  clock.shift(clock.observe(kSecond, 480));
  clock.advance(480);
  const int64_t late_ms[] = {0, 3, 1, 9, 2, 0, 5};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(clock.observe(kSecond + (10 * (k + 1) + late_ms[k]) * kMs, 480), 0) << k;
    clock.advance(480);
  }
}

TEST(StreamClock, AnEarlyCallIsTakenAsTheDevicesTime) {
  StreamClock clock(2 * kMs);
  clock.shift(clock.observe(kSecond, 480));
  clock.advance(480);
  EXPECT_EQ(clock.observe(kSecond + 7 * kMs, 480), -3 * kMs);
}

// Blocks of 10 ms, the device stopped for 50 ms after the second: a gap too
// short to tell from the calls alone. Left alone the stream goes on where
// the earlier calls put the device's clock; restarted, the block after the
// gap ends the margin before its call.
TEST(StreamClock, ARestartPlacesTheBlockAfterAGapAfresh) {
  for (const bool restarted : {false, true}) {
    StreamClock clock(2 * kMs);
    clock.shift(clock.observe(kSecond, 480));
    clock.advance(480);
    EXPECT_EQ(clock.observe(kSecond + 10 * kMs, 480), 0);
    clock.advance(480);
    if (restarted) clock.restart();
    const int64_t error = clock.observe(kSecond + 70 * kMs, 480);
    clock.shift(StreamClock::correction(error, 480, false));
    EXPECT_EQ(error, 0) << restarted;
    EXPECT_EQ(clock.next_ns(), restarted ? kSecond + 58 * kMs : kSecond + 8 * kMs) << restarted;
    clock.advance(480);
    // The calls after it follow the device from there on.
    EXPECT_EQ(clock.observe(kSecond + 80 * kMs, 480), 0) << restarted;
  }
}

// A device with a queue, as a sound server keeps one: it asks for each block
// 12 ms before it plays it. It starts with its queue full (of the silence it
// played before the stream was asked). Started again with its queue run
// dry, it plays the first block it is given at once and asks for ten at
// once, and then for each again 12 ms before it plays it.
struct QueuedDevice {
  static constexpr int kBlock = 128;
  static constexpr int kQueue = 576;
  static constexpr int kBurst = 10;
  int64_t started_ns;
  bool full;
  int blocks = 0;
  int64_t next_call_ns() const {
    if (full) return started_ns + sample_time_ns(0, int64_t{blocks} * kBlock);
    return blocks < kBurst ? started_ns : started_ns + sample_time_ns(0, int64_t{blocks} * kBlock - kQueue);
  }
  int64_t plays_ns(int block) const {
    return started_ns + sample_time_ns(0, int64_t{block} * kBlock + (full ? kQueue : 0));
  }
};

// Plays `blocks` blocks, mending what each call shows as in a silence;
// answers how long after its moment the last sample is heard.
int64_t play_in_silence(StreamClock& clock, QueuedDevice& device, int blocks) {
  int64_t heard_after = 0;
  for (const int end = device.blocks + blocks; device.blocks < end; ++device.blocks) {
    clock.shift(StreamClock::correction(clock.observe(device.next_call_ns(), 128), 128, true));
    heard_after = device.plays_ns(device.blocks) - clock.next_ns();
    clock.advance(128);
  }
  return heard_after;
}

// Once the device has run dry in a rest and shown the queue it keeps, a
// restart places the stream where the device plays it from the first block
// of the burst on: no call shows an error to mend, and every sample is
// heard as long after its moment as before the rest. Placed at the first
// call alone, it was heard 12 ms sooner at first and fell back in the first
// silence, making it longer by as much.
TEST(StreamClock, RestartedADeviceWithAQueueIsFollowedFromItsFirstBlock) {
  StreamClock clock(2 * kMs);
  QueuedDevice device{kSecond, true};
  const int64_t heard_after = play_in_silence(clock, device, 200);
  EXPECT_NEAR(heard_after, 16'667'000, 1'000);
  // The first rest: the queue is still to be seen.
  clock.restart();
  device = QueuedDevice{device.plays_ns(device.blocks) + kSecond, false};
  EXPECT_NEAR(play_in_silence(clock, device, 300), heard_after, 1'000);

  clock.restart();
  device = QueuedDevice{device.plays_ns(device.blocks) + kSecond, false};
  for (; device.blocks < 300; ++device.blocks) {
    const int64_t error = clock.observe(device.next_call_ns(), 128);
    EXPECT_LT(std::abs(error), StreamClock::kSlewDeadbandNs) << device.blocks;
    clock.shift(StreamClock::correction(error, 128, false));
    EXPECT_NEAR(device.plays_ns(device.blocks) - clock.next_ns(), heard_after, 1'000) << device.blocks;
    clock.advance(128);
  }
}

// An hour of a device whose sample clock runs off the system clock, its
// callbacks up to 2 ms late and now and then 8 ms: the samples it plays keep
// their distance to the emulated moments they belong to. Sounds come for
// 2.5 s of every 10 s, with one a whole minute long.
struct Drift {
  int64_t ppm;
};

class StreamClockDrift : public ::testing::TestWithParam<Drift> {};

bool sounding_at(int64_t t_ns) {
  if (t_ns >= 1800 * kSecond && t_ns < 1860 * kSecond) return true;
  return t_ns % (10 * kSecond) < 2500 * kMs;
}

// Whether [from, to) meets a sound; sounds are far longer than a block, so
// looking at the ends and every millisecond between does.
bool silent_between(int64_t from, int64_t to) {
  for (int64_t t = from; t < to; t += kMs) {
    if (sounding_at(t)) return false;
  }
  return !sounding_at(to);
}

TEST_P(StreamClockDrift, OffsetStaysBoundedForAnHour) {
  constexpr int kFrames = 256;
  constexpr int64_t kMargin = 2 * kMs;
  const double device_rate = 48000.0 * (1.0 + GetParam().ppm * 1e-6);
  std::mt19937 random(20);
  std::uniform_int_distribution<int64_t> late(0, 2 * kMs);
  std::uniform_int_distribution<int> spike(0, 99);
  StreamClock clock(kMargin);
  int64_t least = INT64_MAX, greatest = INT64_MIN, most_slewed = 0;
  const int64_t device_start = 3 * kSecond;
  for (int64_t block = 0;; ++block) {
    // When the device wants this block, by its own clock, and when the
    // callback comes.
    const int64_t due = device_start + static_cast<int64_t>(block * kFrames / device_rate * 1e9);
    if (due > device_start + 3600 * kSecond) break;
    const int64_t now = due + late(random) + (spike(random) == 0 ? 8 * kMs : 0);
    const int64_t error = clock.observe(now, kFrames);
    const int64_t from = clock.next_ns();
    const bool silent = silent_between(std::min(from, from + error), std::max(from, from + error) + 5334 * 1000);
    const int64_t correction = StreamClock::correction(error, kFrames, silent);
    clock.shift(correction);
    if (due < device_start + kSecond) {
      clock.advance(kFrames);
      continue;
    }
    if (!silent) most_slewed = std::max(most_slewed, correction < 0 ? -correction : correction);
    // Nothing is rendered that the program may not have started yet: a
    // block ends at least a millisecond before the call.
    ASSERT_LE(clock.next_ns() + 5333 * 1000, now - kMs) << block;
    const int64_t offset = due - clock.next_ns();
    least = std::min(least, offset);
    greatest = std::max(greatest, offset);
    clock.advance(kFrames);
  }
  // Margin and block: 7.33 ms from the moment to the device, give or take
  // what is left alone while a sound plays (0.5 ms, a little more when an
  // early call comes) and how long the device's drift takes to show in its
  // earliest call (0.1 ms). Left to run with the device, 300 ppm would be a
  // whole second after the hour.
  EXPECT_GE(least, 6500 * 1000);
  EXPECT_LE(greatest, 8000 * 1000);
  EXPECT_LE(most_slewed, 5'334);
}

INSTANTIATE_TEST_SUITE_P(FastAndSlow, StreamClockDrift, ::testing::Values(Drift{300}, Drift{-300}, Drift{0}),
                         [](const ::testing::TestParamInfo<Drift>& info) {
                           return info.param.ppm > 0 ? "fast" : info.param.ppm < 0 ? "slow" : "exact";
                         });

}  // namespace
}  // namespace kit
