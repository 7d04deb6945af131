// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers for the tests that run the built game: a scratch working
// directory with the data files, the run itself with its environment, and
// readers for what a run leaves behind (trace, shots, sound, text on screen).
#pragma once

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../scratch.h"
#include "kit/font.h"
#include "kit/palette.h"
#include "kit/video.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// Refreshes of the emulated VGA display per second.
constexpr double kVgaHz = 70.086;

using TempDir = test::ScratchDir;

inline void write_file(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool exists(const std::string& path) { return fs::exists(path); }

// The game's three data files, as the build made them.
inline void copy_data(const TempDir& dir, const std::vector<std::string>& skip = {}) {
  for (const char* name : {"brick1.dat", "brick2.dat", "brick4.dat"}) {
    bool skipped = false;
    for (const std::string& s : skip) skipped = skipped || s == name;
    if (!skipped) fs::copy_file(fs::path(VORTELIX_BINARY_DIR) / name, dir.file(name));
  }
}

struct Result {
  int status = -1;  // exit status; -1 when the run did not end by itself
  std::string out;  // standard output
  std::string err;  // standard error
};

// A copy of the built game in dir/bin, with no data files beside it: it
// finds only those of the folder it is started in.
inline std::string lone_copy_of_game(const TempDir& dir) {
  fs::create_directory(dir.file("bin"));
  const std::string program = dir.file("bin/vortelix");
  fs::copy_file(fs::path(VORTELIX_BINARY_DIR) / "vortelix", program);
  return program;
}

// Runs the game (the built one, or `program`) in `dir` with the environment
// less any VORTELIX_ setting of our own and XDG_CONFIG_HOME (dir/config
// instead), plus `env` ("NAME=value");
// `started`, when given, is called with the running game's process id. The
// quit signals start at their defaults but for those in `ignored`, which the
// caller ignores. A run that has not ended after a minute is killed.
inline Result run(const TempDir& dir, const std::vector<std::string>& env, const std::vector<std::string>& args = {},
                  const std::function<void(pid_t)>& started = nullptr, std::string program = "",
                  const std::vector<int>& ignored = {}) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "VORTELIX_", 9) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) {
      environment.emplace_back(*e);
    }
  }
  environment.insert(environment.end(), env.begin(), env.end());
  // A window keeps its place in the run's folder unless told where: never in
  // the home of whoever runs the tests, and never from one run to the next.
  const bool config_given = std::any_of(env.begin(), env.end(), [](const std::string& e) {
    return e.rfind("XDG_CONFIG_HOME=", 0) == 0;
  });
  if (!config_given) environment.push_back("XDG_CONFIG_HOME=" + dir.file("config"));
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  if (program.empty()) program = std::string(VORTELIX_BINARY_DIR) + "/vortelix";
  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string out = dir.file("stdout.txt");
  const std::string err = dir.file("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  // The program keeps a quit signal ignored if it starts so; whether the
  // test runner was started with one ignored (in the background, under
  // nohup) must not matter, so only those in `ignored`, which the caller
  // ignores itself, stay so.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    if (std::find(ignored.begin(), ignored.end(), number) == ignored.end()) sigaddset(&defaults, number);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  Result result;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return result;
  if (started) started(pid);

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = read_file(out);
  result.err = read_file(err);
  return result;
}

// The lines of a script sorted by their refresh, those of one refresh in
// the order given.
inline std::string in_order(const std::string& script) {
  std::vector<std::pair<long, std::string>> lines;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) lines.emplace_back(std::stol(line), line);
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& l : lines) out += l.second + "\n";
  return out;
}

// The usual headless run of a script, with seed, trace and whatever else.
inline Result play(const TempDir& dir, const std::string& script, unsigned seed, std::vector<std::string> env = {},
                   const std::vector<std::string>& args = {}) {
  write_file(dir.file("script.txt"), script);
  env.push_back("VORTELIX_DISPLAY=headless");
  env.push_back("VORTELIX_SCRIPT=" + dir.file("script.txt"));
  env.push_back("VORTELIX_SEED=" + std::to_string(seed));
  env.push_back("VORTELIX_TRACE=" + dir.file("trace.txt"));
  return run(dir, env, args);
}

struct BallLine {
  int slot = 0, x = 0, y = 0;
  long fx = 0, fy = 0, vx = 0, vy = 0;
  int xdir = 0, ydir = 0, speed = 0, touching = 0;
};

struct FrameLine {
  long frame = 0;
  int player = 0, level = 0;
  long score = 0;
  int lives = 0, nbricks = 0, dissolving = 0, paddleX = 0, paddleWidth = 0, bctr = 0;
  std::vector<BallLine> balls;
};

// One line of the trace: an event ("turn 0", "end", ...) or a frame.
struct TraceLine {
  std::string event;  // empty for a frame
  FrameLine frame;
};

inline std::vector<TraceLine> read_trace(const std::string& path) {
  std::vector<TraceLine> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    TraceLine line;
    if (text.rfind("# ", 0) == 0) {
      line.event = text.substr(2);
    } else {
      std::istringstream s(text);
      FrameLine& f = line.frame;
      s >> f.frame >> f.player >> f.level >> f.score >> f.lives >> f.nbricks >> f.dissolving >> f.paddleX >>
          f.paddleWidth >> f.bctr;
      std::string b;
      while (s >> b) {
        BallLine ball;
        std::sscanf(b.c_str(), "%d:%d,%d,%ld,%ld,%ld,%ld,%d,%d,%d,%d", &ball.slot, &ball.x, &ball.y, &ball.fx,
                    &ball.fy, &ball.vx, &ball.vy, &ball.xdir, &ball.ydir, &ball.speed, &ball.touching);
        f.balls.push_back(ball);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> events(const std::vector<TraceLine>& trace) {
  std::vector<std::string> out;
  for (const TraceLine& l : trace) {
    if (!l.event.empty()) out.push_back(l.event);
  }
  return out;
}

inline std::vector<FrameLine> frames(const std::vector<TraceLine>& trace) {
  std::vector<FrameLine> out;
  for (const TraceLine& l : trace) {
    if (l.event.empty()) out.push_back(l.frame);
  }
  return out;
}

// A shot as the run wrote it: 320 x 200 RGB pixels, row by row from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<kit::Rgb> pixels;
  kit::Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline bool same(kit::Rgb a, kit::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

inline Image read_png(const std::string& path) {
  Image out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<kit::Rgb> pixels(PNG_IMAGE_SIZE(image) / 3);
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  return out;
}

// The characters shown in colour `fg` from a text cell on: each cell is read
// as the character whose glyph has exactly those pixels in that colour ('?'
// when none has).
inline std::string text_at(const Image& image, int row, int col, int count, kit::Rgb fg) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    kit::font::Glyph cell{};
    for (int y = 0; y < kit::font::kCellSize; ++y) {
      for (int x = 0; x < kit::font::kCellSize; ++x) {
        if (same(image.at((col + i) * 8 + x, row * 8 + y), fg)) cell[y] |= static_cast<uint8_t>(0x80 >> x);
      }
    }
    char found = '?';
    for (int c = 255; c >= 32; --c) {
      if (kit::font::glyph(static_cast<unsigned char>(c)) == cell) found = static_cast<char>(c);
    }
    text += found;
  }
  return text;
}

inline kit::Rgb colour(int index) { return kit::palette::standard(index); }

// The samples of a 16-bit mono WAV file.
inline std::vector<int16_t> read_wav(const std::string& path) {
  const std::string data = read_file(path);
  std::vector<int16_t> samples;
  size_t at = 12;
  while (at + 8 <= data.size()) {
    uint32_t size = 0;
    std::memcpy(&size, data.data() + at + 4, 4);
    if (data.compare(at, 4, "data") == 0) {
      size = static_cast<uint32_t>(std::min<size_t>(size, data.size() - at - 8));
      samples.resize(size / 2);
      std::memcpy(samples.data(), data.data() + at + 8, samples.size() * 2);
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// Whether the speaker sounded between two refreshes of the display.
inline bool sound_between(const std::vector<int16_t>& samples, double fromRefresh, double toRefresh) {
  constexpr double kRate = 48000.0;
  size_t from = static_cast<size_t>(fromRefresh / kVgaHz * kRate);
  size_t to = std::min(samples.size(), static_cast<size_t>(toRefresh / kVgaHz * kRate));
  for (size_t i = from; i < to; ++i) {
    if (samples[i] > 1000 || samples[i] < -1000) return true;
  }
  return false;
}

}  // namespace e2e
