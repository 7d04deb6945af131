// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's sound at 48 kHz: square waves through the timer divisor,
// band-limited so that high notes don't alias, with every edge placed at its
// exact time on the emulated timeline.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

constexpr int kSampleRate = 48000;

// The speaker driven by the timer divisor from start_ns to end_ns, at
// kPitHz / divisor hertz, beginning on the high half of its cycle.
struct Tone {
  int64_t start_ns;
  int64_t end_ns;
  int32_t divisor;
};

// A sample hears the speaker this many samples before and after it; so do
// tones have to reach that far beyond a span to be heard right at its ends.
constexpr int kEdgeReach = 16;

// Peak of a sustained tone, about -12 dBFS.
constexpr int kToneAmplitude = 7200;

// Renders `count` samples of `tones` (sorted, not overlapping; the speaker
// is silent between them). Sample i is the sound at
// origin_ns + (first + i) / kSampleRate seconds, and depends only on the
// tones and that time, so that spans rendered apart join seamlessly.
void synthesize(const Tone* tones, size_t tone_count, int64_t origin_ns, int64_t first, int16_t* out,
                int count);

// The first sample, counted from origin_ns, that is heard at or after t_ns.
int64_t sample_at_or_after(int64_t origin_ns, int64_t t_ns);
// When a sample is heard (rounded down to the nanosecond).
int64_t sample_time_ns(int64_t origin_ns, int64_t sample);

}  // namespace kit
