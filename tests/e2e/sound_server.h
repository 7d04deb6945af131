// SPDX-License-Identifier: GPL-2.0-or-later
// A private PulseAudio server for the tests that play the window's sound
// through a real sound server: a null sink, a socket in a scratch folder,
// nothing of the machine's own sound set-up touched.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

class SoundServer {
 public:
  SoundServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortelix-pulse-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    const std::string socket = dir_ + "/native";
    std::vector<std::string> args = {"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
                                     "--load=module-null-sink sink_name=vortelix_test",
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket};
    std::vector<std::string> env = {"HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_, "PULSE_RUNTIME_PATH=" + dir_ + "/run",
                                    "PATH=/usr/bin:/bin"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = spawn(args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The server is ready once its socket is there.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    struct stat st{};
    while (pid_ > 0 && stat(socket.c_str(), &st) != 0 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (stat(socket.c_str(), &st) == 0) address_ = "unix:" + socket;
  }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  ~SoundServer() {
    kill();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  // For PULSE_SERVER; empty when no server could be started.
  const std::string& address() const { return address_; }

  // How many streams are playing into the server now (-1 when it cannot be
  // asked).
  int streams() const {
    const std::string command = "PULSE_SERVER=" + address_ + " pactl list short sink-inputs 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    int lines = 0;
    for (int c; (c = std::fgetc(p)) != EOF;) lines += c == '\n';
    return pclose(p) == 0 ? lines : -1;
  }

  // Whether the server's sink is sounding something louder than a hiss
  // within `within`, as its monitor hears it.
  bool hears_sound(std::chrono::milliseconds within) const {
    int out[2];
    if (address_.empty() || pipe(out) != 0) return false;
    const std::string server = "PULSE_SERVER=" + address_;
    std::vector<std::string> args = {"parec", "-d", "vortelix_test.monitor", "--raw", "--format=s16le",
                                     "--channels=1", "--rate=48000", "--latency-msec=5"};
    std::vector<std::string> env = {server, "HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_, "PATH=/usr/bin:/bin"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t reader = spawn(args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    bool heard = false;
    const auto give_up = std::chrono::steady_clock::now() + within;
    int16_t samples[512];
    while (reader > 0 && !heard) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
      pollfd p = {out[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      const ssize_t got = read(out[0], samples, sizeof samples);
      if (got <= 0) break;
      for (ssize_t i = 0; i < got / 2; ++i) heard = heard || std::abs(samples[i]) > 1000;
    }
    close(out[0]);
    if (reader > 0) {
      ::kill(reader, SIGKILL);
      waitpid(reader, nullptr, 0);
    }
    return heard;
  }

  // Ends the server as a crash would.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Starts args[0], found on the PATH, with only the environment `env`;
  // -1 when it cannot be started.
  static pid_t spawn(std::vector<std::string> args, std::vector<std::string> env,
                     const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
  }

  pid_t pid_ = -1;
  std::string dir_;
  std::string address_;
};

}  // namespace e2e
