// SPDX-License-Identifier: GPL-2.0-or-later
// The picture in a real window, read back through the X server after every
// present and compared with the visual page drawn anew at the window's size:
// the game under Xvfb and a window manager, in each display mode, at two
// window sizes and in fullscreen. Whatever the host leaves out of a
// present shows here as a difference. A present made while the game waits
// to copy its hidden page may show that page instead, and then the copy
// must bring the visual page to just that picture, or be presented.
#include <gtest/gtest.h>
// Xlib's macros would clash with GoogleTest's names: it comes after.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../e2e/xserver.h"
#include "game/startup.h"
#include "host/sdl/sdl_host.h"
#include "host/scaler.h"
#include "host/session.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/video.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The main menu with its bouncing balls at the first size, at kResize and
// in fullscreen from kFullscreen; then New Game, and the paddle swept left
// and right while the ball is in play, Return held now and then to answer
// each READY box.
constexpr int64_t kResize = 150;
constexpr int64_t kFullscreen = 300;
constexpr int64_t kNewGame = 400;
constexpr int64_t kLast = 800;

std::string script() {
  std::string text = std::to_string(kNewGame) + " key Return\n";
  for (int64_t r = kNewGame + 100; r < kLast; r += 2) {
    const std::string at = std::to_string(r) + " ";
    if (r % 50 == 0) text += at + "down Return\n";
    if (r % 50 == 10) text += at + "up Return\n";
    text += at + "mouse " + (r / 30 % 2 ? "-5" : "5") + " 0\n";
  }
  return text + std::to_string(kLast) + " quit\n";
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// openbox managing the windows of the display in DISPLAY; ready once it has
// run its start-up command, which leaves `ready` behind.
class WindowManager {
 public:
  explicit WindowManager(const fs::path& ready) {
    pid_ = e2e::spawn_quietly({"openbox", "--sm-disable", "--startup", "touch " + ready.string()});
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid_ > 0 && !fs::exists(ready) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ok_ = fs::exists(ready);
  }
  ~WindowManager() { stop(pid_); }
  bool ok() const { return ok_; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};

int ignore_x_errors(::Display*, XErrorEvent*) { return 0; }

// Stands between the kit and the window host; after each present, reads the
// window back from the server and compares it with the visual page.
class Checker : public kit::Host {
 public:
  // `ahead_allowed`: a present may show the hidden page the game waits to copy.
  Checker(SdlHost* window, bool ahead_allowed) : window_(window), ahead_allowed_(ahead_allowed) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(window->window(), &info);
    xid_ = info.info.x11.window;
    game_x_ = info.info.x11.display;
    x_ = XOpenDisplay(nullptr);
    XSetErrorHandler(ignore_x_errors);
  }
  ~Checker() override {
    if (x_) XCloseDisplay(x_);
  }

  bool realtime() const override { return true; }
  int64_t real_ns() override { return window_->real_ns(); }
  void sleep_until_ns(int64_t t_ns) override {
    window_->sleep_until_ns(t_ns);
    look();
    keep_promise();
  }
  void pump() override {
    window_->pump();
    look();
  }

  void look() {
    if (window_->presents() == presents_) return;
    presents_ = window_->presents();
    promised_.clear();
    compare();
  }

  int checked(int phase) const { return checked_[phase]; }
  int ahead() const { return ahead_; }
  const std::string& first_difference() const { return difference_; }
  int phase = 0;

 private:
  // A sleep after the copy that followed a present of the hidden page: the
  // window still shows that page, which the visual page must now be.
  void keep_promise() {
    if (promised_.empty() || kit::visual_generation() == promised_generation_) return;
    const uint8_t* visual = kit::page_pixels(kit::visual_page());
    if (difference_.empty() && !std::equal(promised_.begin(), promised_.end(), visual)) {
      difference_ = "present " + std::to_string(presents_) + " showed the hidden page, and the copy after it " +
                    "something else, which was not presented";
    }
    promised_.clear();
  }

  // Empty when the window shows `page` as the host scales it.
  std::string difference_from(const XImage* image, int w, int h, int page) const {
    std::vector<kit::Rgb> rgb(kit::kPageWidth * kit::kPageHeight);
    kit::page_rgb(page, rgb.data());
    std::vector<uint32_t> values(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) values[i] = uint32_t(rgb[i].r) << 16 | rgb[i].g << 8 | rgb[i].b;
    std::vector<uint32_t> expected(size_t(w) * h);
    PictureScaler(Scale::sharp, w, h).draw_all(values.data(), 0, expected.data(), w * 4);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * image->bytes_per_line);
      for (int x = 0; x < w; ++x) {
        const uint32_t shown = row[x] & 0xFFFFFF;
        if (shown != expected[size_t(y) * w + x]) {
          char text[160];
          std::snprintf(text, sizeof text, "present %lld, phase %d, %dx%d: window (%d, %d) shows %06X, page gives %06X",
                        static_cast<long long>(presents_), phase, w, h, x, y, shown, expected[size_t(y) * w + x]);
          return text;
        }
      }
    }
    return "";
  }

  void compare() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_->window(), &w, &h);
    XWindowAttributes attributes{};
    // Between a resize and the host's first picture at the new size there is
    // nothing to compare.
    if (!x_ || !XGetWindowAttributes(x_, xid_, &attributes) || attributes.width != w || attributes.height != h) {
      return;
    }
    // A present need not wait for the server: it is read back once the
    // server has done all the game asked of it.
    XSync(game_x_, False);
    XImage* image = XGetImage(x_, xid_, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image) return;
    // The display's 24-bit colour, four bytes a pixel.
    if (image->bits_per_pixel != 32) {
      difference_ = "the display does not hold 32 bits a pixel";
      XDestroyImage(image);
      return;
    }
    std::string difference = difference_from(image, w, h, kit::visual_page());
    const int hidden = kit::hidden_page();
    if (!difference.empty() && hidden != kit::visual_page() && ahead_allowed_ &&
        difference_from(image, w, h, hidden).empty()) {
      difference.clear();
      ++ahead_;
      const uint8_t* pixels = kit::page_pixels(hidden);
      promised_.assign(pixels, pixels + kit::kPageWidth * kit::kPageHeight);
      promised_generation_ = kit::visual_generation();
    }
    if (difference_.empty()) difference_ = difference;
    XDestroyImage(image);
    ++checked_[phase];
  }

  SdlHost* window_;
  ::Display* x_ = nullptr;
  ::Display* game_x_ = nullptr;
  Window xid_ = 0;
  int64_t presents_ = 0;
  int checked_[3] = {0, 0, 0};
  bool ahead_allowed_;
  int ahead_ = 0;
  // The hidden page a present showed, and the visual page's generation then.
  std::vector<uint8_t> promised_;
  uint64_t promised_generation_ = 0;
  std::string difference_;
};

// Plays the game in this child process and reports on standard output.
[[noreturn]] void play(kit::Adapter adapter, Present present, const std::string& folder) {
  if (chdir(folder.c_str()) != 0) _exit(3);
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Settings settings;
  settings.display = Display::window;
  settings.adapter = adapter;
  settings.script = "script.txt";
  settings.seed = 5;
  Session session;
  std::string error;
  if (!session.start(settings, &error)) _exit(4);
  SdlOptions options{Scale::sharp, false, false, folder};
  options.present = present;
  auto window = SdlHost::open(options, &error);
  if (!window) _exit(5);
  window->start();
  Checker checker(window.get(), present == Present::early);
  kit::install_host(&checker);
  SDL_Window* sdl = window->window();
  auto phases = kit::add_refresh_listener([&checker, sdl](int64_t refresh) {
    checker.look();
    if (refresh == kResize) {
      checker.phase = 1;
      SDL_SetWindowSize(sdl, 700, 500);
    } else if (refresh == kFullscreen) {
      checker.phase = 2;
      SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  });
  char name[] = "vortelix";
  char* argv[] = {name, nullptr};
  try {
    game_main(1, argv, settings.seed);
  } catch (const kit::QuitRequested&) {
  }
  std::printf("%d %d %d %d\n%s\n", checker.checked(0), checker.checked(1), checker.checked(2), checker.ahead(),
              checker.first_difference().c_str());
  std::fflush(stdout);
  kit::install_host(window.get());
  window.reset();
  _exit(0);
}

struct Run {
  kit::Adapter adapter;
  Present present;
};

class WindowPicture : public ::testing::TestWithParam<Run> {};

TEST_P(WindowPicture, EveryPresentShowsTheVisualPageOrTheHiddenPageTheNextCopyShows) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vortelix-window-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  e2e::XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb could not be started (scripts/deps installs it)";
  setenv("DISPLAY", x.display().c_str(), 1);
  WindowManager openbox(folder / "wm-ready");
  ASSERT_TRUE(openbox.ok()) << "openbox did not start (scripts/deps installs it)";
  for (const char* data : {"brick1.dat", "brick2.dat", "brick4.dat"}) {
    fs::copy_file(fs::path(VORTELIX_BINARY_DIR) / data, folder / data);
  }
  std::ofstream(folder / "script.txt") << script();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    play(GetParam().adapter, GetParam().present, folder.string());
  }
  close(out[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(got));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove_all(folder);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  int at_first = 0, resized = 0, fullscreen = 0, ahead = 0;
  char difference[200] = {};
  ASSERT_GE(std::sscanf(report.c_str(), "%d %d %d %d\n%199[^\n]", &at_first, &resized, &fullscreen, &ahead,
                        difference),
            4)
      << report;
  EXPECT_STREQ(difference, "");
  // The menu's balls change the picture at every refresh: each phase is
  // checked many times, however busy the machine.
  EXPECT_GT(at_first, 10);
  EXPECT_GT(resized, 10);
  EXPECT_GT(fullscreen, 10);
  // The menu's balls and play are drawn on the hidden page and copied.
  if (GetParam().present == Present::early) {
    EXPECT_GT(ahead, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowPicture,
                         ::testing::Values(Run{kit::Adapter::vga, Present::early}, Run{kit::Adapter::ega, Present::early},
                                           Run{kit::Adapter::cga, Present::early},
                                           Run{kit::Adapter::vga, Present::copy}),
                         [](const auto& info) {
                           const std::string mode = info.param.adapter == kit::Adapter::vga   ? "VGA"
                                                    : info.param.adapter == kit::Adapter::ega ? "EGA"
                                                                                              : "CGA";
                           return mode + (info.param.present == Present::copy ? "AtTheCopy" : "");
                         });

}  // namespace
}  // namespace host
