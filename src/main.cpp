// SPDX-License-Identifier: GPL-2.0-or-later
// The program: reads the settings, chooses the host (a window, or none), and
// runs the game on it. A quit request from the host or a signal ends the
// game through its normal exit path with status 0; status 3 tells that a
// file the settings or the script asked for could not be written, and 2
// that a playback went its own way or a recording to watch was refused.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/files.h"
#include "game/startup.h"
#include "game/trace.h"
#include "host/headless/headless_host.h"
#include "host/session.h"
#include "host/settings.h"
#include "host/shot_folder.h"
#include "host/signals.h"
#include "host/usage.h"
#include "host/window_conf.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/plain_text.h"
#include "kit/video.h"
#ifdef VORTELIX_HAVE_SDL
#include "host/sdl/sdl_display_loss.h"
#include "host/sdl/sdl_host.h"
#endif

namespace {

std::unique_ptr<kit::Host> running_host;
host::Session* running_session = nullptr;

// Also reached through exit() after a fatal error: the window's sound
// thread reads the speaker, so the host goes before the kit's statics do.
void close_host() {
  kit::install_host(nullptr);
  running_host.reset();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "vortelix: %s\n", message.c_str());
  return 2;
}

// With no window to be had, the game finds no display adapter and ends
// through its own fatal error, as it would on a machine without one.
void no_window(const std::string& why) {
  std::fprintf(stderr, "vortelix: no window: %s\n", why.c_str());
  kit::set_adapter(kit::Adapter::none);
}

void open_host(const host::Settings& settings) {
  if (settings.display == host::Display::headless) {
    running_host = std::make_unique<host::HeadlessHost>();
    kit::install_host(running_host.get());
    return;
  }
#ifdef VORTELIX_HAVE_SDL
  std::string why;
  const auto env = [](const char* name) -> const char* { return std::getenv(name); };
  host::SdlOptions options{settings.scale, settings.audio, settings.mouse,
                           host::shot_folder(env, installed_copy(), scores_folder())};
  options.volume = settings.volume;
  options.focus_pause = settings.focus_pause;
  options.present = settings.present;
  options.placement_file = host::window_conf_path(env);
  auto window = host::SdlHost::open(options, &why);
  if (!window) return no_window(why);
  // The game's own writes never wait on the display, so the table is whole
  // whenever the display can be lost; only the run's records are owed.
  host::set_display_lost_action([] { running_session->finish(nullptr); });
  window->start();
  running_host = std::move(window);
#else
  no_window("this build has no window host");
#endif
}

// A diagnostic file that could not be written never stops the game; the
// run says so at its end instead, its path shown as plain text.
int with_outputs(host::Session& session, int status) {
  std::vector<std::string> failures;
  session.finish(&failures);
  std::string trace_error;
  if (!trace_close(&trace_error)) failures.push_back(trace_error);
  for (const std::string& failure : failures) std::fprintf(stderr, "vortelix: %s\n", kit::plain_text(failure).c_str());
  return failures.empty() ? status : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (host::answer_help_or_version(argc, argv)) return 0;
  host::install_quit_signals();
  host::Settings settings;
  std::string error;
  if (!host::settings_from_environment(&settings, &error)) return fail(error);
  settings.args.assign(argv + std::min(argc, 1), argv + argc);
  std::optional<std::string> watched;
  if (!host::take_play_argument(&settings.args, &watched, &error)) return fail(error);
  if (watched) {
    settings.script = *watched;
    settings.watch = true;
  }

  host::Session session;
  if (!session.start(settings, &error)) return fail(error);
  running_session = &session;
  if (!settings.trace.empty() && !trace_open(settings.trace.c_str()))
    return fail("cannot write the trace file " + kit::plain_text(settings.trace));

  locate_files(settings.scores);
  std::atexit(close_host);
  {
    const host::QuitSignalsHeld held;
    open_host(settings);
  }

  // The game sees the recorded command line in a playback.
  std::vector<std::string> args = session.args();
  args.insert(args.begin(), argc > 0 ? argv[0] : "vortelix");
  std::vector<char*> game_argv;
  for (std::string& arg : args) game_argv.push_back(arg.data());
  game_argv.push_back(nullptr);
  int status = 0;
  try {
    status = game_main(static_cast<int>(args.size()), game_argv.data(), session.seed());
  } catch (const kit::QuitRequested&) {
    status = 0;
  }
  close_host();
  status = with_outputs(session, status);
  if (const std::string mismatch = session.mismatch(); !mismatch.empty()) status = fail(mismatch);
  return status;
}
