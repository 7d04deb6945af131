// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/die.h"
#include "core/strlib.h"
#include "core/strng.h"
#include "display/dirty.h"
#include "display/graphic.h"
#include "game/files.h"
#include "game/mainmenu.h"
#include "game/objects.h"
#include "game/sounds.h"
#include "game/trace.h"
#include "input/input.h"
#include "kit/clock.h"
#include "kit/data_file.h"
#include "kit/keyboard.h"
#include "kit/random.h"
#include "kit/video.h"
#include "scores/hiscores.h"

int16_t Timie[3];

int fade_delay() { return 5 * (Timie[0] / Timie[2]); }

void game_module_init() {
  g.startMode = static_cast<int16_t>(fg_getmode());
  g.Init(19, 1, nullptr);
  Highs.file = file_path("scores.dat");
  Highs.Load();
  high = Highs.scores[0];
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
  if (fg_dispfile(file_path(name), 320, 0) != 0) {
    char message[64];
    std::snprintf(message, sizeof message, "Can't open %s file.\n", name);
    Die(message);
  }
}

constexpr size_t kLongestSwitch = 4;

// The last accepted switch wins; anything else is ignored. Returns the
// chosen mode, or -1 when no switch chose one. An argument longer than every
// switch is none of them, whatever its length, so it never becomes a string.
int mode_from_switches(int argc, char** argv) {
  int mode = -1;
  for (int i = 1; i < argc; i++) {
    if (std::strlen(argv[i]) > kLongestSwitch) continue;
    string arg(argv[i]);
    if (len(arg) > 0 && arg.text[0] == '-') arg.text[0] = '/';
    string name = upper(arg);
    const char* s = name.text;
    if (std::strcmp(s, "/CGA") == 0) {
      mode = 4;
    } else if (std::strcmp(s, "/EGA") == 0) {
      if (fg_testmode(13, 0)) mode = 13;
    } else if (std::strcmp(s, "/VGA") == 0) {
      if (fg_testmode(19, 0)) mode = 19;
    }
  }
  return mode;
}

// Four effects of the longest kind, each a count, a weight and its pairs of
// 16-bit values.
constexpr size_t kMaxSoundBytes = 4 * 2 * (2 + 2 * static_cast<size_t>(soundz::kMaxPairs));

// A file that cannot be read as one, such as a folder of that name, a FIFO
// or a device, or one too long for four effects, is no more a sound file
// than a missing one; a short one just lacks effects.
void load_sounds() {
  FILE* f = kit::open_data_file(file_path("brick4.dat"), kMaxSoundBytes);
  if (f == nullptr) Die("Can't open brick4.dat file.\n");
  sPaddle.Load(f);
  sBrick.Load(f);
  sDissolve.Load(f);
  sBell.Load(f);
  const bool unreadable = std::ferror(f) != 0;
  std::fclose(f);
  if (unreadable) Die("Can't open brick4.dat file.\n");
}

}  // namespace

void DrawOpening() { draw_picture("brick1.dat"); }

int game_main(int argc, char** argv, std::optional<unsigned> seed) {
  std::atexit(game_module_exit);
  game_module_init();

  Sound = 1;
  Died = 0;
  int mode = mode_from_switches(argc, argv);
  if (mode != -1) g.Init(mode, 0, nullptr);
  trace_event("mode", g.mode);
  InitDirtyPages();
  load_sounds();
  kit::srand(seed ? *seed : static_cast<unsigned>(std::time(nullptr)) & 0xFFFFu);
  IO.Setup();
  draw_picture("brick2.dat");
  if (!init_objects()) Die("Error - out of memory on shape allocation.");
  MenuSetup();
  DrawOpening();
  fg_copypage(g.hiddenPage, g.visualPage);

  RunMainMenu();

  fg_erase();
  fg_fadein(fade_delay());
  return 0;
}
