// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/present_pace.h"

namespace host {

void PresentPace::presented(int64_t began_ns, int64_t ended_ns) {
  // Began at 100, ended at 130: may_present() refuses until 160.
  cost_ns_ = ended_ns - began_ns;
  ended_ns_ = ended_ns;
}

}  // namespace host
