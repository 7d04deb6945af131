// SPDX-License-Identifier: GPL-2.0-or-later
// How soon a sound leaves the program: the game runs in a window with its
// sound device, and the device's callback is wrapped so that the moment the
// first loud sample is handed to SDL is noted on the host's clock. The
// speaker's own recording (VORTELIX_WAV, which begins at emulated time 0)
// tells when that sound began on the emulated timeline, which the window's
// clock follows. Run from the build folder with a display, a sound server,
// and VORTELIX_SCRIPT and VORTELIX_WAV set; the sound is to begin a few
// seconds into the run (an idle null sink has played up to two seconds
// ahead, and a stream's sound starts only once it has caught up):
//
//   build/bench_sound_exit
//
// Prints "exit_ms A after_refresh_ms B": A from the sound's start, B from
// the start of the refresh during which it began.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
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

constexpr int kLoud = 300;

std::unique_ptr<host::SdlHost> window;
std::atomic<kit::Host*> clock_host{nullptr};
std::atomic<int64_t> handed_ns{-1};
SDL_AudioCallback game_callback = nullptr;

void close_window() {
  clock_host.store(nullptr);
  kit::install_host(nullptr);
  window.reset();
}

void noting_callback(void* userdata, Uint8* out, int bytes) {
  game_callback(userdata, out, bytes);
  if (handed_ns.load() >= 0) return;
  const auto* samples = reinterpret_cast<const int16_t*>(out);
  for (int i = 0; i < bytes / 2; ++i) {
    if (std::abs(samples[i]) > kLoud) {
      if (kit::Host* h = clock_host.load()) handed_ns.store(h->real_ns());
      return;
    }
  }
}

int64_t first_loud_sample(const std::string& wav) {
  std::FILE* in = std::fopen(wav.c_str(), "rb");
  if (in == nullptr) return -1;
  std::fseek(in, 44, SEEK_SET);
  int16_t v;
  for (int64_t i = 0; std::fread(&v, sizeof v, 1, in) == 1; ++i) {
    if (std::abs(v) > kLoud) {
      std::fclose(in);
      return i;
    }
  }
  std::fclose(in);
  return -1;
}

}  // namespace

// The window host's device is opened through here.
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  SDL_AudioSpec wrapped = *desired;
  game_callback = desired->callback;
  wrapped.callback = noting_callback;
  return open(device, iscapture, &wrapped, obtained, allowed_changes);
}

int main(int argc, char** argv) {
  host::Settings settings;
  std::string error;
  if (!host::settings_from_environment(&settings, &error) || settings.wav.empty() || settings.script.empty()) {
    std::fprintf(stderr, "bench_sound_exit: needs VORTELIX_SCRIPT and VORTELIX_WAV %s\n", error.c_str());
    return 2;
  }
  settings.display = host::Display::window;
  host::Session session;
  if (!session.start(settings, &error)) {
    std::fprintf(stderr, "bench_sound_exit: %s\n", error.c_str());
    return 2;
  }
  window = host::SdlHost::open({settings.scale, settings.audio, settings.mouse}, &error);
  if (!window || !window->has_audio()) {
    std::fprintf(stderr, "bench_sound_exit: no window or no sound device: %s\n", error.c_str());
    return 1;
  }
  std::atexit(close_window);
  clock_host.store(window.get());
  window->start();
  try {
    game_main(argc, argv, std::optional<unsigned>(settings.seed.value_or(1)));
  } catch (const kit::QuitRequested&) {
  }
  close_window();
  session.finish(nullptr);
  const int64_t first = first_loud_sample(settings.wav);
  if (first < 0 || handed_ns.load() < 0) {
    std::fprintf(stderr, "bench_sound_exit: no sound was played\n");
    return 1;
  }
  const int64_t began_ns = first * 1'000'000'000 / 48000;
  const int64_t refresh = static_cast<int64_t>(began_ns * kit::refresh_hz() / 1e9);
  std::printf("exit_ms %.2f after_refresh_ms %.2f\n", (handed_ns.load() - began_ns) / 1e6,
              (handed_ns.load() - kit::refresh_start_ns(refresh)) / 1e6);
  return 0;
}
