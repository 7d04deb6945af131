// SPDX-License-Identifier: GPL-2.0-or-later
// The window's standing still (host/pause.h) and the game's clock that it
// stops. The emulated clock is the steady clock less an offset; while the
// game stands still it reads the moment it stopped at instead, and when it
// goes on the time away is taken out of it. The sound thread reads the
// clock too. While the game stands still the window shows a picture of its
// own: the page as it stood, dimmed, with the host's notice.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "host/pause.h"
#include "kit/video.h"

namespace host {

class SdlPause {
 public:
  // `enabled` off: the game never stands still; the clock starts at
  // `start_ns` on the steady clock.
  SdlPause(bool enabled, int64_t start_ns);

  // The emulated clock, at `now_ns` on the steady clock.
  int64_t real_ns(int64_t now_ns) const;
  bool frozen() const { return state_.frozen; }
  // Whether a click or key press now is the host's, and goes on.
  bool takes_go_on() const { return host::takes_go_on(state_); }

  // True when the event made the game stand still or go on.
  bool change(PauseEvent event);
  // Stops or starts the clock as the game now stands still or goes on.
  void move_clock(int64_t now_ns);
  // Time spent outside the game while it runs (the window manager's
  // fullscreen switch) is taken out of its clock.
  void take_out(int64_t ns);

  // Draws the picture shown while standing still from the page as it is.
  const kit::Rgb* draw_picture(const kit::Rgb* page);
  const kit::Rgb* picture() const { return picture_.data(); }

 private:
  PauseState state_;
  // Both are read by the sound thread too; frozen_at_ns_ is -1 while running.
  std::atomic<int64_t> clock_offset_ns_;
  std::atomic<int64_t> frozen_at_ns_{-1};
  std::vector<kit::Rgb> picture_;
};

}  // namespace host
