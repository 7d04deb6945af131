#include "host/usage.h"

#include <cstdio>
#include <cstring>

namespace host {

std::string usage_text() {
  return "Usage: vortelix [/CGA | /EGA | /VGA]\n"
         "       vortelix --help | --version\n"
         "\n"
         "A ball-and-paddle arcade game for one or two players.\n"
         "\n"
         "Display switches (also written with '-' and in any case; the last one wins,\n"
         "anything else is ignored; without one the best mode is used):\n"
         "  /CGA  the four-colour mode\n"
         "  /EGA  the sixteen-colour mode\n"
         "  /VGA  the 256-colour mode\n"
         "\n"
         "Settings, from the environment (the first value is the default):\n"
         "  VORTELIX_DISPLAY      window, headless (no window: virtual time and a script)\n"
         "  VORTELIX_ADAPTER      vga, ega, cga, none: the emulated display adapter\n"
         "  VORTELIX_SCALE        sharp, nearest, integer: how the picture is scaled\n"
         "  VORTELIX_PRESENT      early, copy: each frame shown before its copy, or at it\n"
         "  VORTELIX_MOUSE        on, off\n"
         "  VORTELIX_AUDIO        on, off\n"
         "  VORTELIX_VOLUME       100 down to 0: the speaker's loudness in percent\n"
         "  VORTELIX_FOCUS_PAUSE  on, off: the game stands still while the window is away\n"
         "  VORTELIX_SEED         a number: seeds the random generator (default: the time)\n"
         "  VORTELIX_CLOCK        0 to 1573039: the clock's start in ticks of the day\n"
         "  VORTELIX_SCRIPT       a file of timed input and actions, or a recording\n"
         "  VORTELIX_FRAMES       a file: a hash of every shown refresh that changed\n"
         "  VORTELIX_WAV          a file: everything the speaker played, as WAV\n"
         "  VORTELIX_TRACE        a file: the game's physics, a line per play frame\n"
         "  VORTELIX_RECORD       a file: the game recorded, to watch as VORTELIX_SCRIPT\n"
         "\n"
         "Keys of the window (the game never sees them):\n"
         "  F11, Alt+Enter  fullscreen on or off\n"
         "  Ctrl+F10        release the mouse; a click in the window takes it back\n"
         "  F12             save the screen as PNG pictures beside the high scores\n";
}

std::string version_text() { return std::string("vortelix ") + VORTELIX_VERSION + "\n"; }

bool answer_help_or_version(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool help = std::strcmp(argv[i], "--help") == 0;
    if (!help && std::strcmp(argv[i], "--version") != 0) continue;
    std::fputs((help ? usage_text() : version_text()).c_str(), stdout);
    return true;
  }
  return false;
}

}  // namespace host
