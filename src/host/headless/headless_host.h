// SPDX-License-Identifier: GPL-2.0-or-later
// The host of a run without a window: time moves only when the program waits
// or polls, so a run with a fixed seed and script repeats exactly.
#pragma once

#include "kit/host.h"

namespace host {

class HeadlessHost : public kit::Host {
 public:
  bool realtime() const override;
  int64_t real_ns() override;
  void sleep_until_ns(int64_t t_ns) override;
  void pump() override;
};

}  // namespace host
