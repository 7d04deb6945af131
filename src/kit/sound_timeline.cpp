// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/sound_timeline.h"

#include <algorithm>
#include <utility>

#include "kit/clock.h"

namespace kit {
namespace {

// Keeps effects and tunes as a queue of sequences and turns what falls in a time window into
// tones. Starting a sequence first stops the last one and then appends, so questions about what
// plays now look only at the back, while finished sequences are dropped from the front. This
// relies on start times that do not go backwards.
constexpr int64_t kNsPerSecond = 1'000'000'000;

// The whole units that have passed `elapsed_ns` after the start: the
// largest u with sound_units_ns(u) <= elapsed_ns.
int64_t units_within(int64_t elapsed_ns) {
  // sound_units_ns rounds down, so u fits when u * kSoundUnitPeriods * kNsPerSecond is below
  // (elapsed_ns + 1) * kPitHz; taking 1 off turns that strict bound into a plain division.
  const __int128 periods = static_cast<__int128>(elapsed_ns + 1) * kPitHz - 1;
  return static_cast<int64_t>(periods / (kSoundUnitPeriods * kNsPerSecond));
}

int64_t at(int64_t start_ns, int64_t units) {
  const int64_t offset = sound_units_ns(units);
  // Compared before adding, so that a far edge becomes kNever instead of overflowing.
  return offset >= kNever - start_ns ? kNever : start_ns + offset;
}

}  // namespace

int64_t sound_units_ns(int64_t units) {
  const __int128 ns = static_cast<__int128>(units) * kSoundUnitPeriods * kNsPerSecond / kPitHz;
  return ns >= kNever ? kNever : static_cast<int64_t>(ns);
}

int64_t SoundTimeline::Sequence::end_ns() const {
  const int64_t pass_units = offsets.back();
  // A sequence without length has nothing to repeat, so even an endless one ends no later than its
  // start.
  if (passes < 0 && pass_units > 0) return stop_ns;
  // Each edge is counted from the start, so that no rounding accumulates.
  return std::min(stop_ns, at(start_ns, static_cast<int64_t>(std::max(passes, 0)) * pass_units));
}

size_t SoundTimeline::Sequence::tones(int64_t from_ns, int64_t to_ns, Tone* out, size_t capacity) const {
  const int64_t pass_units = offsets.back();
  const int64_t end = end_ns();
  if (pass_units == 0 || from_ns >= end || to_ns <= start_ns) return 0;
  // Find the step that sounds at from_ns, then walk on until to_ns.
  const int64_t elapsed = from_ns > start_ns ? units_within(from_ns - start_ns) : 0;
  int64_t pass = elapsed / pass_units;
  // The last offset is the whole pass, not a step, so it is left out of the search. With steps of
  // 3 and 2 units and 8 units elapsed, pass is 1, 3 units remain, and the search gives step 1.
  size_t step = static_cast<size_t>(
      std::upper_bound(offsets.begin(), offsets.end() - 1, elapsed - pass * pass_units) - offsets.begin() - 1);
  size_t written = 0;
  while (written < capacity) {
    const int64_t first_unit = pass * pass_units + offsets[step];
    const int64_t tone_start = at(start_ns, first_unit);
    if (tone_start >= to_ns || tone_start >= end) break;
    const int64_t tone_end = std::min(end, at(start_ns, first_unit + steps[step].units));
    // Silent steps and those cut to nothing are walked over without using up capacity. A tone
    // keeps its true start, even before from_ns.
    if (steps[step].divisor != 0 && tone_end > tone_start) out[written++] = {tone_start, tone_end, steps[step].divisor};
    if (++step == steps.size()) {
      step = 0;
      ++pass;
    }
  }
  return written;
}

void SoundTimeline::play(int64_t start_ns, std::vector<SpeakerStep> steps, int passes, bool effect) {
  stop(start_ns);
  std::vector<int64_t> offsets(1, 0);
  for (const SpeakerStep& s : steps) offsets.push_back(offsets.back() + s.units);
  sequences_.push_back({start_ns, std::move(steps), std::move(offsets), passes, kNever, effect});
}

void SoundTimeline::stop(int64_t t_ns) {
  if (!sequences_.empty()) sequences_.back().stop_ns = std::min(sequences_.back().stop_ns, t_ns);
}

int64_t SoundTimeline::end_ns() const { return sequences_.empty() ? 0 : sequences_.back().end_ns(); }

bool SoundTimeline::playing(int64_t t_ns) const {
  return !sequences_.empty() && sequences_.back().start_ns <= t_ns && t_ns < sequences_.back().end_ns();
}

bool SoundTimeline::effect_sounding(int64_t t_ns) const { return playing(t_ns) && sequences_.back().effect; }

size_t SoundTimeline::tones(int64_t from_ns, int64_t to_ns, Tone* out, size_t capacity) const {
  size_t written = 0;
  for (const Sequence& s : sequences_) written += s.tones(from_ns, to_ns, out + written, capacity - written);
  return written;
}

void SoundTimeline::forget_before(int64_t t_ns) {
  while (!sequences_.empty() && sequences_.front().end_ns() <= t_ns) sequences_.pop_front();
}

}  // namespace kit
