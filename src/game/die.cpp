#include "game/die.h"

#include <cstdio>
#include <cstdlib>

#include "display/graphic.h"
#include "kit/video.h"

// The start-up mode is restored before the message is printed, so that on a
// real text screen the message is what remains; exit() then runs the
// finalisers like any normal end.
void Die(const char* message) {
  fg_setmode(g.startMode);
  std::printf("%s\n", message);
  std::fflush(stdout);
  std::exit(10);
}
