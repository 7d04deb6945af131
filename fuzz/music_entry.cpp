// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/entries.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/music.h"
#include "kit/sound_timeline.h"
#include "kit/speaker.h"

namespace fuzz {
namespace {

// The speaker's lowest pitch; a step is that or silence.
constexpr int kLowestFrequency = 18;

}  // namespace

void music(const uint8_t* data, size_t size) {
  // The copy gives the bytes a closing NUL, which the raw input need not have.
  const std::string text(reinterpret_cast<const char*>(data), size);
  int64_t units = 0;
  for (const kit::MusicStep& step : kit::parse_music(text.c_str())) {
    if (step.units < 0 || (step.frequency != 0 && step.frequency < kLowestFrequency)) std::abort();
    units += step.units;
  }

  kit::reset();
  fg_music(text.c_str());
  // The clock must have moved by exactly the sum of the parsed steps, so this needs the reset
  // before the tune. A tune without steps must take no time.
  if (fg_playing() != 0 || kit::now_ns() != kit::sound_units_ns(units)) std::abort();
  kit::reset();
}

}  // namespace fuzz
