// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdlib>
#include <cstring>

#include "fuzz/entries.h"
#include "fuzz/scratch.h"
#include "scores/hiscores.h"

namespace fuzz {

void hiscores(const uint8_t* data, size_t size) {
  InScratchDir here;
  write_scratch_file("scores.dat", data, size);
  // Leftovers without a NUL show any name that Load fails to fill.
  HiScores table;
  table.scores.fill(-1);
  for (auto& name : table.names) name.fill('x');
  if (table.Load() != 1) std::abort();

  for (int i = 0; i < HiScores::kEntries; ++i) {
    const auto& name = table.names[i];
    if (std::memchr(name.data(), '\0', name.size()) == nullptr) std::abort();
  }
}

}  // namespace fuzz
