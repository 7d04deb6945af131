// SPDX-License-Identifier: GPL-2.0-or-later
// The pilot: plays a game headless from the main menu by looking at the
// game's own state, and writes every input it gave as a script that replays
// the very same game. It only looks: the mouse is read through a peek that
// marks nothing, and its inputs go in at the start of a refresh, where a
// script's would.
//
//   pilot --setup FILE --out FILE [--seed S] [--adapter vga|ega|cga]
//         [--quit-at REFRESH] [--trace FILE]
//
// The setup script chooses the menu entries and starts the game; its
// comments and actions open the written script. In play the pilot presses Up
// every 40 refreshes, which answers the "*** READY! ***" box and does nothing
// else, and moves the mouse so that the paddle meets the lowest falling ball
// a little off its middle, by an amount that changes with time so that the
// balls find the last bricks. When the game asks for a name it types ACE,
// closes the table and quits once the main menu is back; --quit-at quits at
// that refresh instead, if it comes first. --trace writes the game's trace,
// which the script's replay gives again to the byte. Run it in a fresh
// folder holding the data files and no scores.dat, as the replays start.
// Exits 1 when the game could not run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/files.h"
#include "game/objects.h"
#include "follow_ball.h"
#include "game/startup.h"
#include "game/trace.h"
#include "host/headless/headless_host.h"
#include "host/script_keys.h"
#include "host/session.h"
#include "host/settings.h"
#include "input/input.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"

namespace {

constexpr int64_t kLastRefresh = 2'000'000;
constexpr int64_t kUpEvery = 40;
// After the name box opens: the name, Enter, Enter on the table, and the
// quit once the menu has dissolved back in.
constexpr int64_t kTypeAfter = 30;
constexpr int64_t kEnterAfter = 60;
constexpr int64_t kCloseTableAfter = 120;
constexpr int64_t kQuitAfter = 400;
constexpr const char* kName = "ACE";

struct Line {
  int64_t refresh;
  std::string action;
};

host::KeyInfo key_named(const char* name) {
  host::KeyInfo info;
  host::find_key(name, &info);
  return info;
}

class Pilot {
 public:
  explicit Pilot(int64_t quitAt) : quitAt_(quitAt) {}

  void on_refresh(int64_t r) {
    release_keys();
    if (r == quitAt_) return quit(r);
    if (ending_ != 0) return end_game(r);
    if (P == nullptr) return;
    if (IO.kbHandler == 1) {
      playing_ = true;
      if (r % kUpEvery == 0) press(r, "Up");
      steer(r);
    } else if (playing_) {
      ending_ = r;
    }
  }

  const std::vector<Line>& lines() const { return lines_; }

 private:
  void record(int64_t r, const std::string& action) { lines_.push_back({r, action}); }

  void press(int64_t r, const char* name) {
    const host::KeyInfo key = key_named(name);
    kit::key_down(key.scan);
    if (key.key != 0 || key.aux != 0) kit::key_typed(key.key, key.aux);
    held_.push_back(key.scan);
    record(r, std::string("key ") + name);
  }

  // A key pressed at one refresh is let go at the next, as a script's is.
  void release_keys() {
    for (uint8_t scan : held_) kit::key_up(scan);
    held_.clear();
  }

  void end_game(int64_t r) {
    const int64_t since = r - ending_;
    if (since == kTypeAfter) {
      for (const char* c = kName; *c != '\0'; ++c) kit::key_typed(static_cast<uint8_t>(*c), 0);
      record(r, std::string("type ") + kName);
    } else if (since == kEnterAfter || since == kCloseTableAfter) {
      press(r, "Return");
    } else if (since == kQuitAfter) {
      quit(r);
    }
  }

  void quit(int64_t r) {
    record(r, "quit");
    kit::request_quit();
  }

  void steer(int64_t r) {
    const Ball* followed = ball_to_follow();
    if (followed == nullptr) return;
    const int offset = static_cast<int>((r / 97) % 7 - 3) * 4;
    const int target = followed->x - DemoMidPt + offset;
    const int motion = motion_to(target);
    if (motion == 0) return;
    kit::mouse_motion(motion, 0);
    record(r, "mouse " + std::to_string(motion) + " 0");
  }

  int64_t quitAt_;
  int64_t ending_ = 0;
  bool playing_ = false;
  std::vector<uint8_t> held_;
  std::vector<Line> lines_;
};

int usage() {
  std::fprintf(stderr,
               "usage: pilot --setup FILE --out FILE [--seed S] [--adapter vga|ega|cga] [--quit-at REFRESH] "
               "[--trace FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string setup, out, trace;
  unsigned seed = 1;
  int64_t quitAt = -1;
  kit::Adapter adapter = kit::Adapter::vga;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const char* value = argv[i + 1];
    if (arg == "--setup") {
      setup = value;
    } else if (arg == "--out") {
      out = value;
    } else if (arg == "--seed") {
      seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    } else if (arg == "--trace") {
      trace = value;
    } else if (arg == "--quit-at") {
      quitAt = std::strtoll(value, nullptr, 10);
    } else if (arg != "--adapter" || !kit::parse_adapter(value, &adapter)) {
      return usage();
    }
  }
  if (argc % 2 == 0 || setup.empty() || out.empty()) return usage();

  // The setup, and a quit far beyond the game, for the run itself.
  std::ifstream setupFile(setup);
  std::stringstream setupText;
  setupText << setupFile.rdbuf();
  if (!setupFile) {
    std::fprintf(stderr, "pilot: cannot read %s\n", setup.c_str());
    return 1;
  }
  const std::string running = out + ".running";
  std::ofstream(running) << setupText.str() << kLastRefresh << " quit\n";

  host::Settings settings;
  settings.display = host::Display::headless;
  settings.adapter = adapter;
  settings.script = running;
  settings.seed = seed;
  settings.clock = 0;
  host::Session session;
  std::string error;
  if (!session.start(settings, &error)) {
    std::fprintf(stderr, "pilot: %s\n", error.c_str());
    return 1;
  }
  if (!trace.empty() && !trace_open(trace.c_str())) {
    std::fprintf(stderr, "pilot: cannot write %s\n", trace.c_str());
    return 1;
  }
  locate_files("");
  host::HeadlessHost headless;
  kit::install_host(&headless);
  Pilot pilot(quitAt);
  auto piloting = kit::add_refresh_listener([&pilot](int64_t r) { pilot.on_refresh(r); });
  char name[] = "vortelix";
  char* gameArgv[] = {name, nullptr};
  try {
    game_main(1, gameArgv, seed);
  } catch (const kit::QuitRequested&) {
  }
  std::remove(running.c_str());

  std::ofstream script(out);
  script << setupText.str();
  for (const Line& l : pilot.lines()) script << l.refresh << ' ' << l.action << '\n';
  std::printf("pilot: %zu inputs, quit at refresh %ld\n", pilot.lines().size(),
              static_cast<long>(pilot.lines().empty() ? 0 : pilot.lines().back().refresh));
  return script ? 0 : 1;
}
