// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/usage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {

// Holds the program's reference as four lists of entries, turns them into the text of the usage,
// and answers the arguments that are dealt with outside the game. usage_text() passes each list
// through entries(), which measures the terms, drops the backquotes with plain() and wraps the
// text in a column beside them. answer_help_or_version() prints that text or the version, while
// take_play_argument() only edits the argument list it is given. The calls share nothing but the
// lists, which are constant once built.
const std::vector<Entry>& switches() {
  // Built at the first call and kept until the program ends, so a caller may hold on to the
  // reference. An Entry has bare pointers, so its texts must live as long as the list, as literals
  // do.
  static const std::vector<Entry> list = {
      {"/CGA", "", "the four-colour mode"},
      {"/EGA", "", "the sixteen-colour mode"},
      {"/VGA", "", "the 256-colour mode"},
      {"--play FILE", "",
       "watches the game recorded in `FILE` (a `.vxrec` file, as `VORTELIX_RECORD` writes one); a file that "
       "holds anything but a recording is refused with status 2 before the game starts, so a recording from "
       "anyone is safe to watch"},
      {"--help", "", "prints the usage and ends"},
      {"--version", "", "prints the version and ends"},
  };
  return list;
}

// Each setting fills `values`, which entries() puts before the effect with a colon: VORTELIX_AUDIO
// reads "on (default), off: off opens no sound device".
const std::vector<Entry>& settings() {
  static const std::vector<Entry> list = {
      {"VORTELIX_DISPLAY", "`window` (default), `headless`",
       "a real window, or none: virtual time, driven by a script"},
      {"VORTELIX_ADAPTER", "`vga` (default), `ega`, `cga`, `none`", "the emulated display adapter"},
      {"VORTELIX_SCALE", "`sharp` (default), `nearest`, `integer`", "how the window scales the picture"},
      {"VORTELIX_PRESENT", "`early` (default), `copy`",
       "when the window shows a frame: as soon as it is drawn, or at its copy to the screen, as the DOS game "
       "showed it"},
      {"VORTELIX_MOUSE", "`on` (default), `off`", "`off` leaves out the mouse driver"},
      {"VORTELIX_AUDIO", "`on` (default), `off`", "`off` opens no sound device"},
      {"VORTELIX_VOLUME", "`0` to `100` (default)",
       "the speaker's loudness in percent (the WAV file keeps the full level)"},
      {"VORTELIX_FOCUS_PAUSE", "`on` (default), `off`", "`off` lets the game run on while the window is away"},
      {"VORTELIX_SEED", "a number", "seeds the game's random generator instead of the time of day"},
      {"VORTELIX_CLOCK", "`0` to `1573039`",
       "the BIOS clock's start in ticks of the day (default: the time of day in a window, 0 headless)"},
      {"VORTELIX_SCRIPT", "a file",
       "timed input and actions; a script is a program (its shots write files), so run only your own"},
      {"VORTELIX_RECORD", "a file", "records the game, to be watched again with `--play` or `VORTELIX_SCRIPT`"},
      {"VORTELIX_SCORES", "a file",
       "the high-score table, instead of the one kept with the game's data (a shared table under "
       "`/var/games`, say)"},
      {"VORTELIX_FRAMES", "a file", "one line `R HASH` for every shown refresh that differs from the one before"},
      {"VORTELIX_WAV", "a file", "everything the speaker played, as WAV (16-bit, mono, 48000 Hz)"},
      {"VORTELIX_TRACE", "a file", "one line per play frame with the game's physics, and a line per event"},
      {"XDG_DATA_HOME", "a folder (default `~/.local/share`)",
       "an installed copy keeps its high scores in `vortelix/scores.dat` there"},
      {"XDG_CONFIG_HOME", "a folder (default `~/.config`)",
       "the window keeps its size, place and fullscreen state in `vortelix/window.conf` there"},
  };
  return list;
}

const std::vector<Entry>& window_keys() {
  static const std::vector<Entry> list = {
      {"F11, Alt+Enter", "", "fullscreen on or off"},
      {"Ctrl+F10", "", "releases the mouse; a click in the window takes it back"},
      {"F12", "",
       "saves the screen as two new PNG pictures, of 320x200 and 1600x1200 pixels, in the desktop's pictures "
       "folder for an installed copy, otherwise beside the high-score table"},
  };
  return list;
}

// The statuses are text, not numbers, so that they can stand as terms like a switch or a key.
const std::vector<Entry>& exit_statuses() {
  static const std::vector<Entry> list = {
      {"0", "", "a normal end, also by SIGINT, SIGTERM or SIGHUP"},
      {"1", "", "a text was built with the free store exhausted, or would be longer than 32767 characters"},
      {"2", "", "a bad setting or script, named on standard error"},
      {"3", "",
       "an otherwise normal end when an output file (a script's `shot`, `VORTELIX_FRAMES`, `VORTELIX_WAV`, "
       "`VORTELIX_TRACE` or `VORTELIX_RECORD`) could not be written or finished (its name and the reason on "
       "standard error)"},
      {"4", "", "the window's display went away under the game (the X server ended, the session was closed)"},
      {"10", "", "a fatal error, such as no display, its message on standard output"},
  };
  return list;
}

namespace {

constexpr std::size_t kColumns = 80;

// Backquotes are marks for the renderings and mean nothing on a terminal, so they are dropped and
// the rest is kept in order.
std::string plain(const std::string& text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != '`'; });
  return out;
}

// Each term on a line of its own, its text in a column beside the longest
// term, wrapped at word boundaries.
std::string entries(const std::vector<Entry>& list) {
  std::size_t widest = 0;
  for (const Entry& e : list) widest = std::max(widest, std::strlen(e.term));
  // Two blanks of indent before the longest term and two after it. In the settings that term is
  // VORTELIX_FOCUS_PAUSE with 20 characters, so the text starts after 24 columns and has 56 of the
  // 80 left. A term must be short enough to keep this below kColumns, because the subtraction in
  // the loop is unsigned.
  const std::size_t column = 2 + widest + 2;
  std::string out;
  for (const Entry& e : list) {
    std::string line = "  " + std::string(e.term);
    line.resize(column, ' ');
    // The marks go before anything is measured, or they would count towards the width and lines
    // would break too early. An entry needs some text here: the loop writes the term together with
    // the first piece.
    const std::string text = plain(*e.values ? std::string(e.values) + ": " + e.effect : std::string(e.effect));
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
      std::size_t end = std::min(text.size(), at + kColumns - column);
      if (end < text.size()) {
        // rfind() looks at `end` itself too, so a word that stops exactly at the limit stays on
        // the line. With no blank after `at`, the piece is cut at the limit inside the word, and
        // the loop still moves on.
        const std::size_t blank = text.rfind(' ', end);
        if (blank != std::string::npos && blank > at) end = blank;
      }
      if (!first) line = std::string(column, ' ');
      out += line + text.substr(at, end - at) + "\n";
      // The blank at the break is skipped, or the next line would start one column too far right.
      at = end < text.size() && text[end] == ' ' ? end + 1 : end;
      first = false;
    }
  }
  return out;
}

}  // namespace

// Only the lists are wrapped by entries(); the literals here are broken by hand and must
// themselves keep within 80 columns.
std::string usage_text() {
  return "Usage: vortelix [/CGA | /EGA | /VGA]\n"
         "       vortelix --play FILE\n"
         "       vortelix --help | --version\n"
         "\n"
         "A ball-and-paddle arcade game for one or two players.\n"
         "\n"
         "Switches (the display switches also with '-' and in any case; the last one\n"
         "wins, anything else is ignored; without one the best mode is used):\n" +
         entries(switches()) +
         "\n"
         "Settings, from the environment:\n" +
         entries(settings()) +
         "\n"
         "Keys of the window (the game never sees them):\n" +
         entries(window_keys()) +
         "\n"
         "Exit status:\n" +
         entries(exit_statuses());
}

// Starting from a std::string makes each + append text, which two bare literals could not do.
std::string version_text() { return std::string("vortelix ") + VORTELIX_VERSION + "\n"; }

// Looks at each argument wherever it stands, so "--play --help" is answered with the usage as
// well. Nothing is printed when it returns false.
bool answer_help_or_version(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool help = std::strcmp(argv[i], "--help") == 0;
    if (!help && std::strcmp(argv[i], "--version") != 0) continue;
    std::fputs((help ? usage_text() : version_text()).c_str(), stdout);
    return true;
  }
  return false;
}

// `args` starts after the program's name, unlike argv above. Without "--play" it returns true and
// leaves `file` as it was, so true alone does not mean that there is a recording. Only the first
// "--play" is taken, and the word after it counts as FILE whatever it looks like.
bool take_play_argument(std::vector<std::string>* args, std::optional<std::string>* file, std::string* error) {
  for (auto at = args->begin(); at != args->end(); ++at) {
    if (*at != "--play") continue;
    if (at + 1 == args->end()) {
      *error = "--play needs the recording to watch: vortelix --play FILE";
      return false;
    }
    *file = *(at + 1);
    // FILE is copied out first, since erase() removes both words and makes `at` invalid; for the
    // same reason the loop ends here.
    args->erase(at, at + 2);
    return true;
  }
  return true;
}

}  // namespace host
