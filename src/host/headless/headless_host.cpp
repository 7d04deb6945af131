// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/headless/headless_host.h"

namespace host {

bool HeadlessHost::realtime() const { return false; }

// Never asked: the kit follows no real clock on this host.
int64_t HeadlessHost::real_ns() { return 0; }

void HeadlessHost::sleep_until_ns(int64_t) {}

// No window, so no events.
void HeadlessHost::pump() {}

}  // namespace host
