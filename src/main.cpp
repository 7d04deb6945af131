// The program: reads the settings, chooses the host (a window, or none), and
// runs the game on it. A quit request from the host or a signal ends the
// game through its normal exit path with status 0.
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "game/startup.h"
#include "game/trace.h"
#include "host/headless/headless_host.h"
#include "host/session.h"
#include "host/settings.h"
#include "kit/clock.h"
#include "kit/host.h"

namespace {

void on_signal(int) { kit::request_quit(); }

int fail(const std::string& message) {
  std::fprintf(stderr, "vortelix: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  host::Settings settings;
  std::string error;
  if (!host::settings_from_environment(&settings, &error)) return fail(error);

  host::Session session;
  if (!session.start(settings, &error)) return fail(error);
  if (!settings.trace.empty() && !trace_open(settings.trace.c_str()))
    return fail("cannot write the trace file " + settings.trace);

  std::unique_ptr<kit::Host> host = std::make_unique<host::HeadlessHost>();
  kit::install_host(host.get());
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  std::optional<unsigned> seed;
  if (session.seed_given()) seed = settings.seed;
  int status = 0;
  try {
    status = game_main(argc, argv, seed);
  } catch (const kit::QuitRequested&) {
    status = 0;
  }
  kit::install_host(nullptr);
  return status;
}
