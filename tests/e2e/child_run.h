// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program run headless in a child process of the test, so that a
// check inside it can watch the game's own state at every refresh or frame
// (and the run's static state and exit leave the test alone).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e.h"
#include "game/startup.h"
#include "host/headless/headless_host.h"
#include "host/session.h"
#include "host/settings.h"
#include "kit/clock.h"
#include "kit/host.h"

namespace e2e {

// Runs the script in `dir` with the seed, the clock's start when `clock` is
// given, and, when `wav` is not empty, a recording there. `prepare` runs in the child just before the program, to
// add hooks and the refresh listener whose handle it answers, kept for the
// whole run; `report` runs after it, to write down what they saw. True when
// the child ran to its end.
inline bool run_in_child(const TempDir& dir, const std::string& script, unsigned seed, const std::string& wav,
                         const std::function<kit::RefreshHandle()>& prepare, const std::function<void()>& report,
                         std::optional<long> clock = std::nullopt) {
  write_file(dir.file("script.txt"), script);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(3);
    host::Settings settings;
    settings.display = host::Display::headless;
    settings.script = dir.file("script.txt");
    settings.seed = seed;
    settings.wav = wav;
    settings.clock = clock;
    host::Session session;
    std::string error;
    if (!session.start(settings, &error)) _exit(4);
    host::HeadlessHost headless;
    kit::install_host(&headless);
    const kit::RefreshHandle watching = prepare();
    char name[] = "vortelix";
    char* argv[] = {name, nullptr};
    try {
      game_main(1, argv, seed);
    } catch (const kit::QuitRequested&) {
    }
    std::vector<std::string> failures;
    if (!session.finish(&failures)) _exit(5);
    report();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace e2e
