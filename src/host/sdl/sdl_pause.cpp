// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_pause.h"

#include "host/paused_picture.h"

namespace host {

// Keeps a game clock that stops and goes on without a jump; move_clock() acts on the state
// change() left, so call it only after change() returned true.
SdlPause::SdlPause(bool enabled, int64_t start_ns)
    : clock_offset_ns_(start_ns), picture_(kit::kPageWidth * kit::kPageHeight) {
  state_.enabled = enabled;
}

int64_t SdlPause::real_ns(int64_t now_ns) const {
  const int64_t frozen_at = frozen_at_ns_.load();
  return frozen_at >= 0 ? frozen_at : now_ns - clock_offset_ns_.load();
}

bool SdlPause::change(PauseEvent event) {
  const bool was_frozen = state_.frozen;
  state_ = next_pause_state(state_, event);
  return state_.frozen != was_frozen;
}

void SdlPause::move_clock(int64_t now_ns) {
  if (state_.frozen) {
    frozen_at_ns_.store(now_ns - clock_offset_ns_.load());
    return;
  }
  // Offset 100, stopped at 150, holds 50; going on at 400 makes it 350, again reading 50. Stored
  // before the -1, lest the sound thread use the old offset.
  clock_offset_ns_.store(now_ns - frozen_at_ns_.load());
  frozen_at_ns_.store(-1);
}

void SdlPause::take_out(int64_t ns) {
  // While frozen, move_clock() will leave this time out anyway.
  if (!state_.frozen) clock_offset_ns_.store(clock_offset_ns_.load() + ns);
}

const kit::Rgb* SdlPause::draw_picture(const kit::Rgb* page) {
  draw_paused_picture(page, picture_.data());
  return picture_.data();
}

}  // namespace host
