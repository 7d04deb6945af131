#include "game/startup.h"

#include <cstdio>

#include "display/graphic.h"
#include "game/die.h"
#include "kit/clock.h"
#include "kit/keyboard.h"
#include "kit/video.h"
#include "scores/hiscores.h"

int16_t Timie[3];

int fade_delay() { return 5 * (Timie[0] / Timie[2]); }

void game_module_init() {
  g.startMode = static_cast<int16_t>(fg_getmode());
  g.Init(19, 1, nullptr);
  Highs.Load();
  Timie[2] = 12800;
  Timie[0] = static_cast<int16_t>(fg_measure());
}

void game_module_exit() {
  for (int page = 1; page <= 3; page++) fg_freepage(page);
  fg_setmode(g.startMode);
  fg_kbinit(0);
}

namespace {

// A picture the game cannot do without: a missing one ends the program the
// way a missing sound file does, rather than leaving a black screen or
// invisible sprites with no word why.
void draw_picture(const char* name) {
  fg_move(0, fg_getmaxy());
  if (fg_dispfile(name, 320, 0) != 0) {
    char message[64];
    std::snprintf(message, sizeof message, "Can't open %s file.\n", name);
    Die(message);
  }
}

}  // namespace

void DrawOpening() { draw_picture("brick1.dat"); }
