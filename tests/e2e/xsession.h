// SPDX-License-Identifier: GPL-2.0-or-later
// A desktop of the tests' own: a private X server (xserver.h), openbox as its
// window manager, and xdotool to press keys, click and move the focus
// through the X server as a player would. Everything started here is ended
// with the session.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "xserver.h"

namespace e2e {

// Human key presses: the game tests held keys once a refresh.
constexpr auto kKeyHeld = std::chrono::milliseconds(80);

// Polls `done` until it holds or `limit` has passed; true when it held. The
// limit is generous: a loaded two-core machine running the sanitizer build
// can take many seconds to start a server or show a window, and a state
// that comes costs no more than its coming.
inline bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class XSession {
 public:
  // `home` holds openbox's files and whatever else the clients keep.
  explicit XSession(const std::string& home) : home_(home), display_(server_.display()) {
    if (display_.empty()) return;
    // openbox names itself on the root window once it manages the screen.
    // On two loaded cores one has once not done so within the wait; a
    // second is tried before the session is given up.
    for (int attempt = 0; attempt < 2 && !wm_ready_; ++attempt) {
      if (attempt > 0) stop(openbox_);
      openbox_ = start({"openbox", "--sm-disable"});
      wm_ready_ = wait_for([this] {
        return output_of({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
      });
    }
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession() {
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) end(*it);
  }

  bool ready() const { return !display_.empty() && wm_ready_; }
  // ":N"
  const std::string& display() const { return display_; }
  // What a client of this desktop needs in its environment.
  std::vector<std::string> environment() const {
    return {"DISPLAY=" + display_, "HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/config"};
  }

  // Starts a client; it is ended with the session at the latest.
  pid_t start(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn_with(args, &actions, true);
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0) started_.push_back(pid);
    return pid;
  }

  // Runs a client to its end and returns what it printed.
  std::string output_of(const std::vector<std::string>& args) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn_with(args, &actions, true);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return out;
  }

  // The first window whose name is exactly `name`, as xdotool names it; empty
  // while there is none.
  std::string window_named(const std::string& name) {
    const std::string out = output_of({"xdotool", "search", "--name", "^" + name + "$"});
    return out.substr(0, out.find('\n'));
  }
  std::string active_window() {
    const std::string out = output_of({"xdotool", "getactivewindow"});
    return out.substr(0, out.find('\n'));
  }
  // The window the X server sends the keys to.
  std::string focused_window() {
    const std::string out = output_of({"xdotool", "getwindowfocus"});
    return out.substr(0, out.find('\n'));
  }
  // Once the server gives `window` the keys, whatever is pressed next comes
  // to it after its news of the focus.
  bool activate(const std::string& window) {
    output_of({"xdotool", "windowactivate", window});
    return wait_for([&] { return active_window() == window && focused_window() == window; });
  }

  // A key or chord ("ctrl+F10", "p") held for a human length, to the window
  // that has the focus; the modifiers go down first and up last.
  void press(const std::string& keys) {
    output_of({"xdotool", "keydown", keys});
    std::this_thread::sleep_for(kKeyHeld);
    output_of({"xdotool", "keyup", keys});
  }
  // `keys` pressed again, half a second apart, until `done` holds (a press
  // the game was not yet reading is lost, as a player's would be); true
  // when it held within `attempts` presses.
  bool press_until(const std::string& keys, const std::function<bool()>& done, int attempts = 60) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
      if (done()) return true;
      press(keys);
      if (wait_for(done, std::chrono::milliseconds(500))) return true;
    }
    return done();
  }
  // A left click in the middle of `window`, once it has come to rest where
  // the window manager puts it (a restored window glides back into place).
  bool click_in(const std::string& window) {
    std::string place;
    const bool settled = wait_for([&] {
      const std::string before = output_of({"xdotool", "getwindowgeometry", "--shell", window});
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      place = output_of({"xdotool", "getwindowgeometry", "--shell", window});
      return !place.empty() && place == before;
    });
    if (!settled) return false;
    auto value = [&place](const std::string& name) {
      const size_t at = place.find(name + "=");
      return at == std::string::npos ? 0 : std::stoi(place.substr(at + name.size() + 1));
    };
    output_of({"xdotool", "mousemove", "--window", window, std::to_string(value("WIDTH") / 2),
               std::to_string(value("HEIGHT") / 2)});
    click();
    return true;
  }
  // A click of `button` (1 left, 3 right) held for a human length.
  void click(int button = 1) {
    const std::string b = std::to_string(button);
    output_of({"xdotool", "mousedown", b});
    std::this_thread::sleep_for(kKeyHeld);
    output_of({"xdotool", "mouseup", b});
  }
  // The pointer moved by (dx, dy) screen pixels, as a mouse moves it.
  void move_by(int dx, int dy) {
    output_of({"xdotool", "mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
  }
  // Each character pressed as its own key.
  void type(const std::string& text) {
    for (char c : text) press(std::string(1, c));
  }

 private:
  pid_t spawn_with(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions, bool on_display = false) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "HOME=", 5) != 0) env.emplace_back(*e);
    }
    env.push_back("HOME=" + home_);
    if (on_display) env.push_back("DISPLAY=" + display_);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
  }

  // Ends a client started here before the session ends.
  void stop(pid_t pid) {
    end(pid);
    started_.erase(std::remove(started_.begin(), started_.end(), pid), started_.end());
  }

  // A client that does not end at SIGTERM (openbox once sat on one under
  // load) is killed, so that a session never outlives its test.
  static void end(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (!wait_for([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds(10))) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  XServer server_;
  std::string home_;
  std::string display_;
  pid_t openbox_ = -1;
  bool wm_ready_ = false;
  std::vector<pid_t> started_;
};

}  // namespace e2e
