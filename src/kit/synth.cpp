// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/clock.h"

namespace kit {
namespace {

// 48000 / 1e9 in lowest terms.
constexpr int64_t kSamplesPerNsNum = 6;
constexpr int64_t kSamplesPerNsDen = 125000;

// The edges of a square wave are drawn through a windowed-sinc low-pass: a
// step at x reaches sample i as step_response(i - x), which rises from 0 at
// -kEdgeReach to 1 at +kEdgeReach. Cut-off and window put the pass band
// to about 16 kHz and everything from the Nyquist frequency up some 80 dB
// down.
constexpr double kCutoff = 0.42;
constexpr double kKaiserBeta = 8.0;
constexpr int kTableSteps = 64;
constexpr int kTableSize = 2 * kEdgeReach * kTableSteps + 1;
constexpr int kChunk = 256;
constexpr double kPi = 3.14159265358979323846;

double bessel_i0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

double kernel(double t) {
  const double r = t / kEdgeReach;
  if (r <= -1.0 || r >= 1.0) return 0.0;
  const double window = bessel_i0(kKaiserBeta * std::sqrt(1.0 - r * r)) / bessel_i0(kKaiserBeta);
  const double a = 2.0 * kCutoff * kPi * t;
  const double sinc = t == 0.0 ? 1.0 : std::sin(a) / a;
  return 2.0 * kCutoff * sinc * window;
}

using StepTable = std::array<float, kTableSize>;

StepTable make_step_table() {
  // Simpson's rule over each table step, then scaled so that the full step
  // is exactly 1.
  StepTable table{};
  const double h = 1.0 / kTableSteps;
  double sum = 0.0;
  std::array<double, kTableSize> integral{};
  for (int j = 1; j < kTableSize; ++j) {
    const double a = -kEdgeReach + (j - 1) * h;
    sum += h / 6.0 * (kernel(a) + 4.0 * kernel(a + h / 2.0) + kernel(a + h));
    integral[j] = sum;
  }
  for (int j = 0; j < kTableSize; ++j) table[j] = static_cast<float>(integral[j] / sum);
  return table;
}

const StepTable& step_table() {
  static const StepTable table = make_step_table();
  return table;
}

float step_response(double u) {
  const double pos = (u + kEdgeReach) * kTableSteps;
  if (pos <= 0.0) return 0.0f;
  if (pos >= kTableSize - 1) return 1.0f;
  const int j = static_cast<int>(pos);
  const float frac = static_cast<float>(pos - j);
  const StepTable& table = step_table();
  return table[j] + (table[j + 1] - table[j]) * frac;
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// A span of samples being drawn: each edge adds its share to the samples it
// reaches, and its full height to all samples after them.
class Chunk {
 public:
  explicit Chunk(int count) : count_(count) {}

  void add_edge(double x, float height) {
    if (x <= -kEdgeReach) {
      before_ += height;
      return;
    }
    if (x >= count_ - 1 + kEdgeReach) return;
    const int first = std::max(0, static_cast<int>(std::ceil(x - kEdgeReach)));
    const int last = std::min(count_ - 1, static_cast<int>(std::floor(x + kEdgeReach)));
    for (int i = first; i <= last; ++i) partial_[i] += height * step_response(i - x);
    if (last + 1 < count_) full_[last + 1] += height;
  }

  void add_level(float level) { before_ += level; }

  void write(int16_t* out) const {
    float level = before_;
    for (int i = 0; i < count_; ++i) {
      level += full_[i];
      const float v = std::round((level + partial_[i]) * kToneAmplitude);
      out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
  }

 private:
  int count_;
  float before_ = 0.0f;
  std::array<float, kChunk> partial_{};
  std::array<float, kChunk> full_{};
};

// The tone's edges as seen from a chunk whose sample 0 is at position
// `first` from origin_ns. Edge 0 is the start (0 to high), edge k the k-th
// half cycle, and the end takes the speaker back to 0 from where it is.
void add_tone(Chunk& chunk, int count, const Tone& tone, int64_t origin_ns, int64_t first) {
  const double per_ns = static_cast<double>(kSamplesPerNsNum) / kSamplesPerNsDen;
  const double start = static_cast<double>(tone.start_ns - origin_ns) * per_ns - static_cast<double>(first);
  const double end = static_cast<double>(tone.end_ns - origin_ns) * per_ns - static_cast<double>(first);
  if (end <= -kEdgeReach || start >= count + kEdgeReach || end <= start) return;
  const double half_cycle = static_cast<double>(tone.divisor) * kSampleRate / (2.0 * kPitHz);

  int64_t k = 0;
  if (start <= -kEdgeReach) {
    // Edges long past are summed up by the level they leave.
    k = std::max<int64_t>(1, static_cast<int64_t>(std::floor((-kEdgeReach - start) / half_cycle)) + 1);
    chunk.add_level((k - 1) % 2 == 0 ? 1.0f : -1.0f);
  }
  for (;; ++k) {
    const double x = start + static_cast<double>(k) * half_cycle;
    if (x >= end) break;
    if (x >= count + kEdgeReach) return;
    chunk.add_edge(x, k == 0 ? 1.0f : (k % 2 == 1 ? -2.0f : 2.0f));
  }
  chunk.add_edge(end, (k - 1) % 2 == 0 ? -1.0f : 1.0f);
}

}  // namespace

int64_t sample_at_or_after(int64_t origin_ns, int64_t t_ns) {
  return -floor_div(-(t_ns - origin_ns) * kSamplesPerNsNum, kSamplesPerNsDen);
}

int64_t sample_time_ns(int64_t origin_ns, int64_t sample) {
  return origin_ns + floor_div(sample * kSamplesPerNsDen, kSamplesPerNsNum);
}

void synthesize(const Tone* tones, size_t tone_count, int64_t origin_ns, int64_t first, int16_t* out,
                int count) {
  for (int done = 0; done < count; done += kChunk) {
    const int n = std::min(kChunk, count - done);
    Chunk chunk(n);
    for (size_t j = 0; j < tone_count; ++j) add_tone(chunk, n, tones[j], origin_ns, first + done);
    chunk.write(out + done);
  }
}

}  // namespace kit
