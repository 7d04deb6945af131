// The pacing of the emulated refresh in a window: the game runs at its main
// menu on the window host, the real time is noted at the start of every
// emulated refresh (after the host has shown it), and the periods between
// them after the first second are summed up. Run from the build folder,
// where the data files are, with a display:
//
//   xvfb-run -a build/bench_pacing SECONDS
//
// Prints the number of periods, their mean, standard deviation, least and
// greatest in milliseconds, and how late the latest refresh began.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/startup.h"
#include "host/sdl/sdl_host.h"
#include "host/session.h"
#include "host/settings.h"
#include "kit/clock.h"
#include "kit/host.h"

namespace {

constexpr double kNsPerMs = 1e6;

std::unique_ptr<host::SdlHost> window;

void close_window() {
  kit::install_host(nullptr);
  window.reset();
}

struct Stamp {
  int64_t refresh;
  int64_t real_ns;
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  if (seconds < 2) {
    std::fprintf(stderr, "usage: bench_pacing [SECONDS of at least 2]\n");
    return 2;
  }
  host::Settings settings;
  std::string error;
  if (!host::settings_from_environment(&settings, &error)) {
    std::fprintf(stderr, "bench_pacing: %s\n", error.c_str());
    return 2;
  }
  settings.display = host::Display::window;
  host::Session session;
  if (!session.start(settings, &error)) {
    std::fprintf(stderr, "bench_pacing: %s\n", error.c_str());
    return 2;
  }
  window = host::SdlHost::open({settings.scale, settings.audio, settings.mouse}, &error);
  if (!window) {
    std::fprintf(stderr, "bench_pacing: no window: %s\n", error.c_str());
    return 1;
  }
  std::atexit(close_window);
  window->start();

  const int64_t last = static_cast<int64_t>(seconds * kit::refresh_hz());
  std::vector<Stamp> stamps;
  stamps.reserve(static_cast<size_t>(last) + 1);
  host::SdlHost* shown = window.get();
  kit::add_refresh_listener([&stamps, shown, last](int64_t refresh) {
    stamps.push_back({refresh, shown->real_ns()});
    if (refresh >= last) kit::request_quit();
  });
  try {
    game_main(1, argv, std::optional<unsigned>(1));
  } catch (const kit::QuitRequested&) {
  }

  const int64_t warm_up = static_cast<int64_t>(kit::refresh_hz());
  std::vector<double> periods;
  double latest_ms = 0;
  for (size_t i = 1; i < stamps.size(); ++i) {
    if (stamps[i].refresh <= warm_up) continue;
    periods.push_back((stamps[i].real_ns - stamps[i - 1].real_ns) / kNsPerMs);
    latest_ms = std::max(latest_ms, (stamps[i].real_ns - kit::refresh_start_ns(stamps[i].refresh)) / kNsPerMs);
  }
  if (periods.empty()) {
    std::fprintf(stderr, "bench_pacing: no refresh was timed\n");
    return 1;
  }
  double sum = 0;
  for (double p : periods) sum += p;
  const double mean = sum / periods.size();
  double square = 0;
  for (double p : periods) square += (p - mean) * (p - mean);
  const double sd = std::sqrt(square / periods.size());
  const auto [least, greatest] = std::minmax_element(periods.begin(), periods.end());
  std::printf("periods %zu mean %.4f ms sd %.4f ms min %.4f ms max %.4f ms latest %.3f ms (ideal %.4f ms)\n",
              periods.size(), mean, sd, *least, *greatest, latest_ms, 1000.0 / kit::refresh_hz());
  close_window();
  return 0;
}
