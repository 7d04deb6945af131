// SPDX-License-Identifier: GPL-2.0-or-later
// How one run is set up, read once from the VORTELIX_* environment variables.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/video.h"

namespace host {

enum class Display { window, headless };
enum class Scale { sharp, nearest, integer };
// When a window or page shows a picture the game draws out of sight and
// copies to the screen after a retrace: as soon as it waits for that
// retrace, or at the copy.
enum class Present { early, copy };

struct Settings {
  Display display = Display::window;
  kit::Adapter adapter = kit::Adapter::vga;
  std::string script;  // VORTELIX_SCRIPT or the recording watched; empty: none
  // The script is a recording to watch (--play): it may hold only what a
  // recording holds, and is played back even without a read of the table.
  bool watch = false;
  std::string frames;  // VORTELIX_FRAMES; empty: none
  std::optional<unsigned> seed;
  // Clock ticks since midnight at the start; unset: the time of day in a
  // window, 0 headless.
  std::optional<long> clock;
  bool mouse = true;
  bool audio = true;
  // The speaker's loudness in percent of its full level.
  int volume = 100;
  // Emulated time stands still while the window is away (no focus,
  // minimised, or the mouse released in play).
  bool focus_pause = true;
  std::string wav;  // VORTELIX_WAV; empty: none
  Scale scale = Scale::sharp;
  Present present = Present::early;
  std::string trace;  // VORTELIX_TRACE; empty: none
  std::string record;  // VORTELIX_RECORD; empty: none
  std::string scores;  // VORTELIX_SCORES; empty: where the data is
  // The command line after the program's name; main fills it in.
  std::vector<std::string> args;
};

// The value of an environment variable, or null when it is unset.
using Lookup = std::function<const char*(const char* name)>;

// An empty variable counts as unset. On a bad value, returns false with a
// message naming the variable and the values it takes.
bool parse_settings(const Lookup& lookup, Settings* out, std::string* error);
bool settings_from_environment(Settings* out, std::string* error);

}  // namespace host
