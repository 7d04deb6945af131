// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/check_value.h"

#include <vector>

#include "host/frame_log.h"
#include "kit/host.h"

namespace host {

// Fills a fresh buffer with page 0, one Rgb per pixel, and hashes it with fnv1a.
uint64_t check_value() {
  std::vector<kit::Rgb> rgb(kit::kPageWidth * kit::kPageHeight);
  kit::page_rgb(0, rgb.data());
  return fnv1a(rgb.data(), rgb.size());
}

}  // namespace host
