// SPDX-License-Identifier: GPL-2.0-or-later
// The pacing of the emulated refresh in a window: the game runs at its main
// menu on the window host, and at the start of every emulated refresh the
// real time is noted twice: by a listener that runs before the host's (when
// the refresh began, as the program saw it) and by one after it (when the
// host had shown it). Refreshes of the first second are left out. Run from
// the build folder, where the data files are, with a display:
//
//   xvfb-run -a build/bench_pacing SECONDS
//
// Prints the periods between the refresh starts (count, mean, standard
// deviation, least, greatest, in milliseconds), how late the starts were
// noted after their emulated time, how long the host took to show a
// refresh (median, 99th percentile, greatest), and the time from a copy to
// the visual page to the present that showed it: the copy is seen at the
// first wait or poll after the visual picture changed, the present at the
// time the host gives for it.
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
#include "kit/video.h"

namespace {

constexpr double kNsPerMs = 1e6;

std::unique_ptr<host::SdlHost> window;

void close_window() {
  kit::install_host(nullptr);
  window.reset();
}

struct Stamp {
  int64_t refresh = 0;
  int64_t begun_ns = 0;
  int64_t shown_ns = 0;
};

// Stands between the kit and the window host to see each copy to the visual
// page and the present that shows it.
class CopyWatch : public kit::Host {
 public:
  explicit CopyWatch(host::SdlHost* window) : window_(window) {}
  bool realtime() const override { return true; }
  int64_t real_ns() override { return window_->real_ns(); }
  void sleep_until_ns(int64_t t_ns) override {
    look();
    window_->sleep_until_ns(t_ns);
    look();
  }
  void pump() override {
    look();
    window_->pump();
    look();
  }
  // Called after the host's own refresh listener too.
  void look() {
    const int64_t now = window_->real_ns();
    if (window_->presents() != presents_) {
      presents_ = window_->presents();
      if (copied_ns_ >= 0) delays_.push_back((window_->presented_ns() - copied_ns_) / kNsPerMs);
      copied_ns_ = -1;
    }
    if (kit::visual_generation() != generation_) {
      generation_ = kit::visual_generation();
      if (copied_ns_ < 0) copied_ns_ = now;
    }
  }
  std::vector<double>& delays() { return delays_; }

 private:
  host::SdlHost* window_;
  int64_t presents_ = 0;
  uint64_t generation_ = 0;
  int64_t copied_ns_ = -1;
  std::vector<double> delays_;
};

struct Spread {
  double mean = 0, sd = 0, least = 0, greatest = 0;
};

Spread spread_of(const std::vector<double>& values) {
  Spread s;
  for (double v : values) s.mean += v;
  s.mean /= values.size();
  for (double v : values) s.sd += (v - s.mean) * (v - s.mean);
  s.sd = std::sqrt(s.sd / values.size());
  const auto [least, greatest] = std::minmax_element(values.begin(), values.end());
  s.least = *least;
  s.greatest = *greatest;
  return s;
}

// The median, the 99th percentile and the greatest.
void print_tail(const char* name, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  auto at = [&values](double share) { return values[static_cast<size_t>(share * (values.size() - 1))]; };
  std::printf(" %s p50 %.3f ms p99 %.3f ms max %.3f ms", name, at(0.5), at(0.99), values.back());
}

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

  const int64_t last = static_cast<int64_t>(seconds * kit::refresh_hz());
  std::vector<Stamp> stamps;
  stamps.reserve(static_cast<size_t>(last) + 1);
  host::SdlHost* host = window.get();
  // The session's reset is behind us, so the listeners stay; the host's
  // own comes between these two.
  auto stamping = kit::add_refresh_listener([&stamps, host](int64_t refresh) {
    stamps.push_back({refresh, host->real_ns(), 0});
  });
  window->start();
  CopyWatch watch(host);
  kit::install_host(&watch);
  auto timing = kit::add_refresh_listener([&stamps, &watch, host, last](int64_t refresh) {
    stamps.back().shown_ns = host->real_ns();
    watch.look();
    if (refresh >= last) kit::request_quit();
  });
  try {
    game_main(1, argv, std::optional<unsigned>(1));
  } catch (const kit::QuitRequested&) {
  }

  const int64_t warm_up = static_cast<int64_t>(kit::refresh_hz());
  std::vector<double> periods, lateness, showing;
  for (size_t i = 1; i < stamps.size(); ++i) {
    if (stamps[i].refresh <= warm_up) continue;
    periods.push_back((stamps[i].begun_ns - stamps[i - 1].begun_ns) / kNsPerMs);
    lateness.push_back((stamps[i].begun_ns - kit::refresh_start_ns(stamps[i].refresh)) / kNsPerMs);
    showing.push_back((stamps[i].shown_ns - stamps[i].begun_ns) / kNsPerMs);
  }
  if (periods.empty()) {
    std::fprintf(stderr, "bench_pacing: no refresh was timed\n");
    return 1;
  }
  const Spread s = spread_of(periods);
  std::printf("periods %zu mean %.4f ms sd %.4f ms min %.4f ms max %.4f ms", periods.size(), s.mean, s.sd, s.least,
              s.greatest);
  print_tail("late", lateness);
  print_tail("show", showing);
  // The first second's copies are left out as well.
  std::vector<double>& delays = watch.delays();
  delays.erase(delays.begin(), delays.begin() + std::min<size_t>(delays.size(), size_t(kit::refresh_hz())));
  if (!delays.empty()) print_tail("copy", delays);
  std::printf(" (ideal %.4f ms)\n", 1000.0 / kit::refresh_hz());
  close_window();
  return 0;
}
