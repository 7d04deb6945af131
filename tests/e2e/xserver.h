// A private X server for the tests that run the real window: Xvfb on a
// display it picks itself (-displayfd), so that test runs side by side never
// meet on one display; a window manager on it, and input sent through it
// with xdotool as a player's would arrive.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

// An argument or environment list as exec takes it, ending in a null.
inline std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv = pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // Xvfb writes the display's number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() { kill(SIGTERM); }

  // ":N", or empty when no server could be started.
  const std::string& display() const { return display_; }

  // Ends the server (as a crash or a logout would with SIGKILL) and waits
  // for it.
  void kill(int signal = SIGKILL) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

namespace detail {

// Starts `args` with DISPLAY set to `display`, standard error discarded and
// standard output into `out_fd` (or discarded when -1).
inline pid_t spawn_on(const std::string& display, std::vector<std::string> args, int out_fd = -1) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*e);
  }
  environment.push_back("DISPLAY=" + display);
  std::vector<char*> envp = pointers(environment);
  std::vector<char*> argv = pointers(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (out_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace detail

// Runs a program against the display to its end: its exit status (-1 when
// it could not run), and its standard output in `out` when given.
inline int run_on(const std::string& display, const std::vector<std::string>& args, std::string* out = nullptr) {
  int fds[2] = {-1, -1};
  if (out != nullptr && pipe(fds) != 0) return -1;
  const pid_t pid = detail::spawn_on(display, args, fds[1]);
  if (fds[1] >= 0) close(fds[1]);
  if (out != nullptr) {
    out->clear();
    char buffer[256];
    ssize_t n = 0;
    while (pid > 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0) out->append(buffer, static_cast<size_t>(n));
    close(fds[0]);
  }
  if (pid <= 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// openbox on the display, ready once it has announced itself on the root
// window, so that windows get the focus they are given. One that ends
// before it is ready (a busy machine) is started again.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display) : display_(display) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string out;
    while (!ready_ && std::chrono::steady_clock::now() < give_up) {
      if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = detail::spawn_on(display, {"openbox", "--sm-disable"});
      }
      ready_ = run_on(display, {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out) == 0 &&
               out.find("window id") != std::string::npos;
      if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  ~WindowManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_; }

 private:
  std::string display_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Input through the X server (XTEST), as a player gives it: key presses and
// button clicks held for a human 80 ms. Key names are X keysym names.
class Player {
 public:
  explicit Player(const std::string& display) : display_(display) {}

  // Waits for the game's window and gives it the focus; false when it never
  // showed.
  bool find_window() {
    std::string out;
    if (run_on(display_, {"xdotool", "search", "--sync", "--name", "^VORTELIX$"}, &out) != 0) return false;
    window_ = out.substr(0, out.find('\n'));
    return !window_.empty() &&
           run_on(display_, {"xdotool", "windowactivate", "--sync", window_}) == 0;
  }
  void key(const std::string& name) { xdotool({"keydown", name, "sleep", "0.08", "keyup", name}); }
  void type(const std::string& text) {
    for (char c : text) key(std::string(1, c));
  }
  void click(int button = 1) {
    const std::string b = std::to_string(button);
    xdotool({"mousedown", b, "sleep", "0.08", "mouseup", b});
  }
  void move(int dx, int dy) {
    xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
  }

 private:
  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    run_on(display_, args);
  }

  std::string display_;
  std::string window_;
};

}  // namespace e2e
