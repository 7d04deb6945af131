// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "kit/clock.h"

namespace kit {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr double kPi = 3.14159265358979323846;

std::vector<int16_t> render(const std::vector<Tone>& tones, int64_t first, int count) {
  std::vector<int16_t> out(count);
  synthesize(tones.data(), tones.size(), 0, first, out.data(), count);
  return out;
}

// The mean period, in samples, between rising zero crossings of samples
// [from, to), placed between samples by linear interpolation.
double mean_period(const std::vector<int16_t>& s, int from, int to) {
  double first = -1.0;
  double last = -1.0;
  int crossings = 0;
  for (int i = from; i + 1 < to; ++i) {
    if (s[i] < 0 && s[i + 1] >= 0) {
      const double at = i + static_cast<double>(-s[i]) / (s[i + 1] - s[i]);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings > 1 ? (last - first) / (crossings - 1) : 0.0;
}

// Magnitude of one frequency in samples [from, from + n), Hann windowed.
double magnitude(const std::vector<int16_t>& s, int from, int n, double hz) {
  double re = 0.0;
  double im = 0.0;
  for (int i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * i / n);
    const double phase = 2.0 * kPi * hz * i / kSampleRate;
    re += w * s[from + i] * std::cos(phase);
    im += w * s[from + i] * std::sin(phase);
  }
  return std::hypot(re, im);
}

class SynthPitch : public ::testing::TestWithParam<int32_t> {};

TEST_P(SynthPitch, SoundsTheDivisorsTrueFrequency) {
  const int32_t divisor = GetParam();
  const auto s = render({{0, 2000 * kMs, divisor}}, 0, 2 * kSampleRate);
  const double expected = static_cast<double>(kSampleRate) * divisor / kPitHz;
  EXPECT_NEAR(mean_period(s, 100, 2 * kSampleRate - 100), expected, expected * 1e-5);
}

// 440 Hz, the 93 Hz F#, the top note 3951 Hz, and the lowest frequency an
// effect may use, 18 Hz.
INSTANTIATE_TEST_SUITE_P(Divisors, SynthPitch, ::testing::Values(2711, 12829, 301, 66287));

TEST(Synth, EdgesSitAtTheirExactTime) {
  // 10 ms is sample 480; 20.5 samples later lies between 960 and 961.
  const int64_t stop = 20 * kMs + 10417;
  const auto s = render({{10 * kMs, stop, 2711}}, 0, 2000);
  for (int i = 0; i < 480 - kEdgeReach; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_NEAR(s[480], kToneAmplitude / 2, 30);
  EXPECT_NEAR(s[480 + kEdgeReach], kToneAmplitude, 0.1 * kToneAmplitude);
  // 10.5 ms of 440.13 Hz leaves the speaker high again at the stop.
  EXPECT_GT(s[960], s[961]);
  EXPECT_NEAR(static_cast<double>(s[960]) + s[961], kToneAmplitude, 60);
  for (int i = 961 + kEdgeReach; i < 2000; ++i) ASSERT_EQ(s[i], 0) << i;
}

TEST(Synth, SilentWithoutTones) {
  const auto s = render({}, 12345, 600);
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; }));
}

TEST(Synth, HighNotesDoNotAlias) {
  // Divisor 301 sounds 3964 Hz; its 9th harmonic at 35676 Hz would fold
  // back to 12324 Hz, a ninth of the fundamental in a plain square wave.
  const double f = static_cast<double>(kPitHz) / 301;
  const auto s = render({{0, 1000 * kMs, 301}}, 0, kSampleRate);
  const double fundamental = magnitude(s, 4000, 32768, f);
  const double alias = magnitude(s, 4000, 32768, kSampleRate - 9 * f);
  EXPECT_LT(alias, fundamental * 1e-3);
}

TEST(Synth, ToneAboveNyquistIsAlmostSilent) {
  const auto s = render({{0, 500 * kMs, 36}}, 0, kSampleRate / 2);
  const int peak = std::abs(*std::max_element(s.begin() + 1000, s.end() - 1000,
                                              [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }));
  EXPECT_LT(peak, kToneAmplitude / 100);
}

TEST(Synth, PeakIsAboutMinus12dBFS) {
  for (int32_t divisor : {66287, 2711, 301}) {
    const auto s = render({{0, 500 * kMs, divisor}}, 0, kSampleRate / 2);
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    const double dbfs = 20.0 * std::log10(peak / 32768.0);
    EXPECT_GT(dbfs, -13.5) << divisor;
    EXPECT_LT(dbfs, -10.5) << divisor;
  }
}

TEST(Synth, SpansRenderedApartJoinSeamlessly) {
  const std::vector<Tone> tones = {{1 * kMs, 30 * kMs, 301}, {30 * kMs, 41 * kMs, 2711}, {50 * kMs, 60 * kMs, 36}};
  const auto whole = render(tones, 0, 3000);
  std::vector<int16_t> pieces;
  int64_t at = 0;
  for (int n : {7, 256, 1000, 1, 1736}) {
    const auto part = render(tones, at, n);
    pieces.insert(pieces.end(), part.begin(), part.end());
    at += n;
  }
  EXPECT_EQ(pieces, whole);
}

TEST(Synth, SampleTimes) {
  EXPECT_EQ(sample_at_or_after(0, 0), 0);
  EXPECT_EQ(sample_at_or_after(0, 1), 1);
  EXPECT_EQ(sample_at_or_after(0, 1'000'000'000), kSampleRate);
  EXPECT_EQ(sample_at_or_after(5, 5 + 20834), 2);
  EXPECT_EQ(sample_at_or_after(0, -20834), -1);
  EXPECT_EQ(sample_time_ns(0, 3), 62500);
  EXPECT_EQ(sample_time_ns(100, 1), 100 + 20833);
  EXPECT_EQ(sample_time_ns(0, -1), -20834);
}

}  // namespace
}  // namespace kit
