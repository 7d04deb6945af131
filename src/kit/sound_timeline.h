// SPDX-License-Identifier: GPL-2.0-or-later
// What the speaker plays on the emulated timeline: effects and tunes as
// sequences of steps on the sound clock, from the moment each began until it
// ended or was stopped, turned into tones for the synthesizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "kit/synth.h"

namespace kit {

// The sound clock: one unit is 16383 periods of the timer's input clock.
constexpr int64_t kSoundUnitPeriods = 16383;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Nanoseconds from the start of a sequence to the edge after `units` units,
// rounded down; kNever beyond any representable time.
int64_t sound_units_ns(int64_t units);

// The timer divisor (0: the speaker off) for a number of sound clock units.
struct SpeakerStep {
  int32_t divisor;
  int32_t units;
};

class SoundTimeline {
 public:
  // Plays the steps from start_ns, the whole sequence `passes` times
  // (negative: until stopped), cutting off whatever still plays then.
  void play(int64_t start_ns, std::vector<SpeakerStep> steps, int passes, bool effect);
  // Stops what plays at t_ns.
  void stop(int64_t t_ns);
  // When the last sequence ends (kNever while it plays without end).
  int64_t end_ns() const;
  bool effect_sounding(int64_t t_ns) const;
  bool playing(int64_t t_ns) const;

  // Writes the sounding tones that overlap [from_ns, to_ns), in order, at
  // most `capacity` of them; returns how many.
  size_t tones(int64_t from_ns, int64_t to_ns, Tone* out, size_t capacity) const;

  // Forgets the sequences that ended at or before t_ns.
  void forget_before(int64_t t_ns);
  void clear() { sequences_.clear(); }

 private:
  struct Sequence {
    int64_t start_ns;
    std::vector<SpeakerStep> steps;
    // Units from the start of a pass to the start of each step, and the
    // whole pass at the end.
    std::vector<int64_t> offsets;
    int passes;
    int64_t stop_ns;
    bool effect;

    int64_t end_ns() const;
    size_t tones(int64_t from_ns, int64_t to_ns, Tone* out, size_t capacity) const;
  };

  std::deque<Sequence> sequences_;
};

}  // namespace kit
