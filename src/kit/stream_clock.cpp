// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/stream_clock.h"

#include <algorithm>

#include "kit/synth.h"

namespace kit {

int64_t StreamClock::observe(int64_t now_ns, int frames) {
  const int64_t start = now_ns - sample_time_ns(0, samples_);
  // A call that much later than the earliest is no late callback: the clock
  // jumped (the program was stopped, the machine slept), and what the
  // device's clock was before is no longer of use.
  if (restarting_ || (calls_ > 0 && start - earliest() > kResyncNs)) {
    calls_ = 0;
    first_start_ = start;
    restarted_ = restarting_;
  }
  // After a restart the device is where its first call and the depth of
  // its queue put it, until the burst is surely over.
  const int64_t placed = first_start_ - depth_ns_;
  int64_t entry = start;
  if (restarted_ && calls_ < kWindow) entry = calls_ == 0 ? placed : std::max(start, placed);
  starts_[calls_ % kWindow] = entry;
  ++calls_;
  // A depth beyond the resynchronising distance is no queue but a stall.
  if (calls_ == 2 * kWindow) depth_ns_ = std::clamp(first_start_ - earliest(), int64_t{0}, kResyncNs);
  const int64_t device_start = earliest();
  // The block ends `margin` before the earliest moment the device asked for
  // its first sample after it.
  const int64_t error = device_start - sample_time_ns(0, frames) - margin_ns_ - origin_ns_;
  if (!restarting_) return error;
  restarting_ = false;
  shift(error);
  return 0;
}

int64_t StreamClock::correction(int64_t error_ns, int frames, bool silent) {
  if (silent || error_ns > kResyncNs || error_ns < -kResyncNs) return error_ns;
  if (error_ns > -kSlewDeadbandNs && error_ns < kSlewDeadbandNs) return 0;
  const int64_t most = sample_time_ns(0, frames) * kSlewPpm / 1'000'000;
  return std::clamp(error_ns, -most, most);
}

int64_t StreamClock::earliest() const {
  return *std::min_element(starts_.begin(), starts_.begin() + std::min(calls_, kWindow));
}

int64_t StreamClock::next_ns() const { return sample_time_ns(origin_ns_, samples_); }

}  // namespace kit
