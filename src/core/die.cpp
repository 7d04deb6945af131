// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/die.h"

#include <cstdio>
#include <cstdlib>

namespace {

void (*restore_screen)() = nullptr;

}  // namespace

void set_die_restore(void (*restore)()) { restore_screen = restore; }

// The start-up mode is restored before the message is printed, so that on a
// real text screen the message is what remains; exit() then runs the
// finalisers like any normal end.
void Die(const char* message) {
  if (restore_screen != nullptr) restore_screen();
  std::printf("%s\n", message);
  std::fflush(stdout);
  std::exit(10);
}
