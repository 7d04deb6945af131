// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pad_keys.h"

#include <cstdint>

#include "kit/host.h"

namespace host {
namespace {

constexpr uint8_t kEscScan = 1;
constexpr uint8_t kPScan = 25;

void follow(bool* was, bool now, uint8_t scan) {
  // Only a change is passed on, so a button held over many feeds sends one key_down, and a release
  // with nothing held sends nothing.
  if (*was == now) return;
  *was = now;
  if (now) {
    kit::key_down(scan);
  } else {
    kit::key_up(scan);
  }
}

}  // namespace

void PadKeys::feed(bool start, bool back) {
  follow(&start_, start, kPScan);
  follow(&back_, back, kEscScan);
}

}  // namespace host
