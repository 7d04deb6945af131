// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace host {

// A window shows the picture when the game sleeps, and otherwise as each
// refresh begins. A game behind the real clock does not sleep: it passes
// refresh after refresh to catch up, and where a picture costs more than a
// refresh (a slow machine, a huge window, a sanitizer build), one at every
// refresh it passes puts it further behind each time, until it stands all
// but still. Pictures shown between sleeps are paced instead so that showing
// them takes at most half of the time: after a present that took d, the
// next one waits until d has passed again.
class PresentPace {
 public:
  bool may_present(int64_t now_ns) const { return now_ns - ended_ns_ >= cost_ns_; }
  void presented(int64_t began_ns, int64_t ended_ns);

 private:
  int64_t cost_ns_ = 0;
  int64_t ended_ns_ = 0;
};

}  // namespace host
