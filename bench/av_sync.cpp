// SPDX-License-Identifier: GPL-2.0-or-later
// Picture against sound as the player meets them, measured from outside the
// game: the window's pixels are polled through the X server, and the sound
// server's null sink is recorded through its monitor by parec, every chunk
// stamped with the wall clock as it arrives.
//
//   bench_av_sync READY SECONDS [RAW]
//   bench_av_sync --gaps WAV
//
// The sound server is the one PULSE_SERVER names, its sink "vortelix_bench".
// Once the recording runs (parec takes a second or two to start), the file
// READY is created: then the game is to be started. Its window "VORTELIX"
// shows the page at 3 x 3.6 window pixels a page pixel (its first size).
// Waits up to SECONDS for the "*** READY! ***" box to be seen whole, then
// records on for SECONDS more, and prints
//
//   sound_after_picture_ms D gaps N longest_gap_ms G
//
// D: the first loud sample's arrival less the moment the box was seen
// ("none" when it was not, as in a window resized meanwhile); N:
// the silent stretches of 2 ms or more after the first loud sample, G the
// longest. With RAW, the recording (48 kHz mono, 16-bit) is also written
// there from its first loud sample on. --gaps counts the same of the
// speaker's own recording (VORTELIX_WAV), to compare with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000;
constexpr int kLoud = 300;

int64_t now_ns() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Page pixels of the box, light grey inside and dark grey on its edge, in a
// pattern no picture before it has there.
struct Point {
  int x, y;
  unsigned long rgb;
};
constexpr std::array<Point, 8> kBox{{{95, 125, 0xaaaaaa},
                                     {225, 125, 0xaaaaaa},
                                     {160, 72, 0xaaaaaa},
                                     {100, 80, 0xaaaaaa},
                                     {220, 80, 0xaaaaaa},
                                     {160, 125, 0xaaaaaa},
                                     {94, 69, 0x555555},
                                     {93, 100, 0x555555}}};

bool box_seen(Display* x, Window w) {
  for (const Point& p : kBox) {
    XImage* image = XGetImage(x, w, p.x * 3 + 1, static_cast<int>(p.y * 3.6 + 1.8), 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if ((pixel & 0xffffff) != p.rgb) return false;
  }
  return true;
}

// What parec delivered, and the earliest wall-clock time its first sample
// can have arrived at: each chunk arrives after all its samples did.
struct Recording {
  std::mutex lock;
  std::vector<int16_t> samples;
  int64_t origin_ns = INT64_MAX;
};

void record(int fd, Recording* r, std::atomic<bool>* stop) {
  std::array<char, 4096> buffer;
  size_t carry = 0;
  while (!stop->load()) {
    const ssize_t n = read(fd, buffer.data() + carry, buffer.size() - carry);
    if (n <= 0) return;
    const int64_t at = now_ns();
    const size_t bytes = carry + static_cast<size_t>(n);
    const size_t whole = bytes / 2;
    std::lock_guard<std::mutex> guard(r->lock);
    for (size_t i = 0; i < whole; ++i) {
      int16_t s;
      std::copy(buffer.data() + 2 * i, buffer.data() + 2 * i + 2, reinterpret_cast<char*>(&s));
      r->samples.push_back(s);
    }
    carry = bytes % 2;
    if (carry) buffer[0] = buffer[bytes - 1];
    r->origin_ns = std::min(r->origin_ns, at - static_cast<int64_t>(r->samples.size()) * 1'000'000'000 / kRate);
  }
}

struct Gaps {
  int count = 0;
  int64_t longest = 0;
  int64_t last_loud = 0;
};

// A square wave never rests 2 ms at zero: such a stretch is a gap in the
// stream, or a silence of the tune itself.
Gaps gaps_from(const std::vector<int16_t>& s, int64_t first) {
  Gaps g;
  g.last_loud = first;
  int64_t run = 0;
  for (int64_t i = first; i < static_cast<int64_t>(s.size()); ++i) {
    if (s[i] == 0) {
      ++run;
      continue;
    }
    if (run >= kRate / 500) {
      ++g.count;
      g.longest = std::max(g.longest, run);
    }
    run = 0;
    g.last_loud = i;
  }
  return g;
}

int64_t first_loud(const std::vector<int16_t>& s) {
  return std::find_if(s.begin(), s.end(), [](int16_t v) { return std::abs(v) > kLoud; }) - s.begin();
}

int wav_gaps(const char* path) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return 1;
  std::vector<int16_t> s;
  std::fseek(in, 44, SEEK_SET);
  int16_t v;
  while (std::fread(&v, sizeof v, 1, in) == 1) s.push_back(v);
  std::fclose(in);
  const Gaps g = gaps_from(s, first_loud(s));
  std::printf("gaps %d longest_gap_ms %.2f\n", g.count, g.longest * 1000.0 / kRate);
  return 0;
}

}  // namespace

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The game's window, or 0 while there is none.
Window find_window(Display* x, Window under) {
  char* name = nullptr;
  if (XFetchName(x, under, &name) && name != nullptr) {
    const bool found = std::string(name) == "VORTELIX";
    XFree(name);
    if (found) return under;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = find_window(x, children[i]);
  if (children != nullptr) XFree(children);
  return found;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--gaps") return wav_gaps(argv[2]);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_av_sync READY SECONDS [RAW] | --gaps WAV\n");
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "bench_av_sync: no display\n");
    return 1;
  }
  // The window may change size or go away between two looks at it.
  XSetErrorHandler(ignore_errors);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  char* parec[] = {const_cast<char*>("parec"), const_cast<char*>("--device=vortelix_bench.monitor"),
                   const_cast<char*>("--format=s16le"), const_cast<char*>("--rate=48000"),
                   const_cast<char*>("--channels=1"), const_cast<char*>("--latency-msec=1"),
                   const_cast<char*>("--raw"), nullptr};
  pid_t recorder;
  if (posix_spawnp(&recorder, "parec", &actions, nullptr, parec, environ) != 0) {
    std::fprintf(stderr, "bench_av_sync: parec could not be started\n");
    return 1;
  }
  close(pipe_fds[1]);
  Recording recording;
  std::atomic<bool> stop{false};
  std::thread reader(record, pipe_fds[0], &recording, &stop);

  const int64_t no_recording = now_ns() + 10'000'000'000;
  for (bool started = false; !started;) {
    if (now_ns() > no_recording) {
      std::fprintf(stderr, "bench_av_sync: parec recorded nothing\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> guard(recording.lock);
    started = !recording.samples.empty();
  }
  if (std::FILE* ready = std::fopen(argv[1], "w")) std::fclose(ready);
  const int64_t give_up = now_ns() + static_cast<int64_t>(seconds * 1e9);
  Window window = 0;
  while (window == 0 && now_ns() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    window = find_window(x, DefaultRootWindow(x));
  }
  int64_t seen_ns = 0;
  while (window != 0 && now_ns() < give_up) {
    if (box_seen(x, window)) {
      seen_ns = now_ns();
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop.store(true);
  kill(recorder, SIGTERM);
  reader.join();
  waitpid(recorder, nullptr, 0);
  std::lock_guard<std::mutex> guard(recording.lock);
  const std::vector<int16_t>& s = recording.samples;
  const int64_t k = first_loud(s);
  if (k == static_cast<int64_t>(s.size())) {
    std::fprintf(stderr, "bench_av_sync: nothing was heard\n");
    return 1;
  }
  const int64_t heard_ns = recording.origin_ns + k * 1'000'000'000 / kRate;
  const Gaps g = gaps_from(s, k);
  if (argc > 3) {
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) return 1;
    std::fwrite(s.data() + k, sizeof(int16_t), static_cast<size_t>(g.last_loud + 1 - k), out);
    std::fclose(out);
  }
  if (seen_ns == 0) {
    std::printf("sound_after_picture_ms none");
  } else {
    std::printf("sound_after_picture_ms %.2f", (heard_ns - seen_ns) / 1e6);
  }
  std::printf(" gaps %d longest_gap_ms %.2f\n", g.count, g.longest * 1000.0 / kRate);
  XCloseDisplay(x);
  return 0;
}
