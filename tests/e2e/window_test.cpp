// SPDX-License-Identifier: GPL-2.0-or-later
// The game in a real window on a desktop of the test's own, driven through
// the X server: what the window keeps from the game (its own keys, whole
// chords), and how the game stands still while the window is away.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "window_picture.h"
#include "xsession.h"

namespace {

using e2e::TempDir;
using e2e::XSession;
using std::chrono::milliseconds;

// Lines of a file as it stands; the game flushes every line it writes.
std::vector<std::string> lines_in(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(e2e::read_file(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

long count_frames(const std::string& trace) { return static_cast<long>(e2e::frames(e2e::read_trace(trace)).size()); }

// The refresh of the last line of a frames log; -1 when it is empty.
long last_refresh(const std::string& frames) {
  const std::vector<std::string> lines = lines_in(frames);
  return lines.empty() ? -1 : std::stol(lines.back());
}

// The window's geometry as xdotool reports it: "X Y WIDTH HEIGHT".
std::string geometry_of(XSession& x, const std::string& window) {
  const std::string shell = x.output_of({"xdotool", "getwindowgeometry", "--shell", window});
  auto value = [&shell](const std::string& name) {
    const size_t at = shell.find(name + "=");
    if (at == std::string::npos) return std::string("?");
    const size_t from = at + name.size() + 1;
    return shell.substr(from, shell.find('\n', from) - from);
  };
  return value("X") + " " + value("Y") + " " + value("WIDTH") + " " + value("HEIGHT");
}

// Nothing shows what a game standing still would have done meanwhile:
// it is given the time of ten refreshes, in which one that moved on would
// have drawn at least six frames.
constexpr milliseconds kAway(150);
constexpr int kStirs = 15;

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::copy_data(dir_);
    std::filesystem::create_directories(dir_.file("home/config"));
    x_ = std::make_unique<XSession>(dir_.file("home"));
    ASSERT_TRUE(x_->ready()) << "Xvfb, openbox and xprop are needed (scripts/deps installs them)";
  }

  std::string trace() const { return dir_.file("trace.txt"); }
  std::string frames() const { return dir_.file("frames.txt"); }

  // Runs the game in a window until `play` returns, then ends it as a
  // signal would; `play` gets the game's window. `env` comes first, so that
  // it overrides the settings that follow.
  e2e::Result run_window(const std::function<void(const std::string& window)>& play,
                         std::vector<std::string> env = {}) {
    for (const std::string& e : x_->environment()) env.push_back(e);
    env.push_back("VORTELIX_AUDIO=off");
    env.push_back("VORTELIX_SEED=1");
    env.push_back("VORTELIX_TRACE=" + trace());
    env.push_back("VORTELIX_FRAMES=" + frames());
    return e2e::run(dir_, env, {}, [&](pid_t pid) {
      std::string window;
      const bool shown = e2e::wait_for([&] { return !(window = x_->window_named("VORTELIX")).empty(); });
      if (shown && x_->activate(window)) play(window);
      kill(pid, SIGTERM);
    });
  }

  // From the main menu to the first frames of play: Return until the menu
  // has started a game (a press during the opening picture is not the
  // menu's), then a key at the READY box once its tune has played.
  bool start_playing() {
    for (int attempt = 0; attempt < 60; ++attempt) {
      const bool chosen = e2e::read_file(trace()).find("# game") != std::string::npos;
      x_->press(chosen ? "space" : "Return");
      if (e2e::wait_for([&] { return count_frames(trace()) > 0; }, milliseconds(500))) return true;
    }
    return false;
  }

  // The host stands the game still: its window shows the paused picture.
  // The freeze may come in a poll in the middle of a frame, which the game
  // then finishes before its next wait holds: microseconds, where reading
  // the picture back takes milliseconds.
  bool stands_still(const std::string& window) {
    return e2e::wait_for([&] { return e2e::shows_paused_picture(e2e::middle_column(*x_, window)); });
  }

  // The time away, the pointer wandering over the window: every move wakes
  // the host, and a host that let the game go on while it stands still
  // would let it take a step.
  void stir(const std::string& window) {
    for (int move = 0; move < kStirs; ++move) {
      x_->output_of({"xdotool", "mousemove", "--window", window, std::to_string(100 + 40 * move), "300"});
      std::this_thread::sleep_for(kAway / kStirs);
    }
  }

  // Another window takes the focus.
  std::string look_away() {
    x_->start({"xmessage", "-name", "elsewhere", "-title", "elsewhere", "elsewhere"});
    std::string other;
    e2e::wait_for([&] { return !(other = x_->window_named("elsewhere")).empty(); });
    if (!other.empty()) x_->activate(other);
    return other;
  }

  TempDir dir_;
  std::unique_ptr<XSession> x_;
};

TEST_F(Window, FocusElsewhereMidPlayStopsTheGameUntilAKeyBackInTheWindow) {
  long away = -1, returned = -1;
  bool resumed = false;
  const e2e::Result r = run_window([&](const std::string& window) {
    ASSERT_TRUE(start_playing());
    ASSERT_FALSE(look_away().empty());
    ASSERT_TRUE(stands_still(window));
    away = count_frames(trace());
    stir(window);
    ASSERT_TRUE(x_->activate(window));
    returned = count_frames(trace());
    // P would pause the game: the key that goes on must not reach it.
    x_->press("p");
    resumed = e2e::wait_for([&] { return count_frames(trace()) >= away + 20; });
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(returned, away) << "the game went on while away, or before the word to go on";
  EXPECT_TRUE(resumed) << "the game did not go on (or the key that resumed it paused it)";
  const std::vector<std::string> events = e2e::events(e2e::read_trace(trace()));
  EXPECT_EQ(std::count(events.begin(), events.end(), "life-lost 0"), 0) << "the ball was lost meanwhile";
}

// At the menu the balls move every refresh, so the refreshes shown tell how
// much emulated time passed.
TEST_F(Window, MinimisedTheMenuStandsStillAndAClickGoesOnAtTheNextRefresh) {
  long gone = -1, before = -1, after = -1;
  const e2e::Result r = run_window([&](const std::string& window) {
    ASSERT_TRUE(e2e::wait_for([&] { return last_refresh(frames()) > 50; }));
    x_->output_of({"xdotool", "windowminimize", window});
    ASSERT_TRUE(e2e::wait_for([&] { return e2e::middle_column(*x_, window).empty(); }));
    gone = last_refresh(frames());
    std::this_thread::sleep_for(kAway);
    ASSERT_TRUE(x_->activate(window));
    // Back, it stands until the click.
    before = last_refresh(frames());
    ASSERT_TRUE(x_->click_in(window));
    ASSERT_TRUE(e2e::wait_for([&] { return last_refresh(frames()) > before + 10; }));
    const std::vector<std::string> lines = lines_in(frames());
    for (size_t i = 0; i < lines.size(); ++i) {
      if (std::stol(lines[i]) > before) {
        after = std::stol(lines[i]);
        break;
      }
    }
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(gone, 50);
  // The game hears of the window going as it goes, within a refresh or so.
  EXPECT_LE(before, gone + 3) << "emulated time ran on while the window was minimised";
  EXPECT_GT(after, before);
  EXPECT_LE(after, before + 3) << "the click did not go on at the next refresh";
}

TEST_F(Window, TheMouseLetGoInPlayStopsTheGameUntilAClick) {
  long released = -1;
  bool resumed = false;
  const e2e::Result r = run_window([&](const std::string& window) {
    ASSERT_TRUE(start_playing());
    x_->press("ctrl+F10");
    ASSERT_TRUE(stands_still(window));
    released = count_frames(trace());
    stir(window);
    EXPECT_EQ(count_frames(trace()), released);
    ASSERT_TRUE(x_->click_in(window));
    resumed = e2e::wait_for([&] { return count_frames(trace()) >= released + 20; });
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(resumed);
}

TEST_F(Window, WithFocusPauseOffTheMenuRunsOnWhileAway) {
  long away = -1;
  bool ran_on = false;
  const e2e::Result r = run_window(
      [&](const std::string&) {
        ASSERT_TRUE(e2e::wait_for([&] { return last_refresh(frames()) > 50; }));
        ASSERT_FALSE(look_away().empty());
        away = last_refresh(frames());
        ran_on = e2e::wait_for([&] { return last_refresh(frames()) > away + 35; });
      },
      {"VORTELIX_FOCUS_PAUSE=off"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ran_on);
}

// The game's own pause ends at any key it sees: it must see nothing of the
// window's chords, whichever way round their keys go up.
TEST_F(Window, TheWindowsChordsNeverReachTheGameModifiersIncluded) {
  long paused = -1, after_chords = -1;
  bool resumed = false;
  const e2e::Result r = run_window(
      [&](const std::string& window) {
        // Each change of fullscreen shows that the game has handled the
        // keys up to the chord that made it.
        auto fullscreen = [&](bool full) {
          return e2e::wait_for([&] { return (geometry_of(*x_, window) == "0 0 1024 768") == full; });
        };
        ASSERT_TRUE(start_playing());
        x_->press("p");
        ASSERT_TRUE(e2e::wait_for([&] { return e2e::shows_one_line_box(e2e::middle_column(*x_, window)); }));
        paused = count_frames(trace());
        x_->press("ctrl+F10");
        x_->press("alt+Return");
        ASSERT_TRUE(fullscreen(true));
        x_->press("alt+Return");
        ASSERT_TRUE(fullscreen(false));
        for (const char* modifier : {"Control_L", "Alt_L"}) {
          const char* key = std::string(modifier) == "Alt_L" ? "KP_Enter" : "F10";
          x_->output_of({"xdotool", "keydown", modifier});
          std::this_thread::sleep_for(e2e::kKeyHeld);
          x_->output_of({"xdotool", "keydown", key});
          std::this_thread::sleep_for(e2e::kKeyHeld);
          x_->output_of({"xdotool", "keyup", modifier});
          std::this_thread::sleep_for(e2e::kKeyHeld);
          x_->output_of({"xdotool", "keyup", key});
        }
        ASSERT_TRUE(fullscreen(true));
        x_->press("F11");
        ASSERT_TRUE(fullscreen(false));
        x_->press("F11");
        ASSERT_TRUE(fullscreen(true));
        // The last key's release came after the change it made: the few
        // refreshes in which a game it had woken would have drawn a frame.
        std::this_thread::sleep_for(milliseconds(50));
        after_chords = count_frames(trace());
        x_->press("space");
        resumed = e2e::wait_for([&] { return count_frames(trace()) > paused; });
      },
      {"VORTELIX_FOCUS_PAUSE=off"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(paused, 0);
  EXPECT_EQ(after_chords, paused) << "a chord ended the game's pause";
  EXPECT_TRUE(resumed);
}

// Where the window manager leaves it, once it stops moving.
std::string settled_geometry(XSession& x, const std::string& window) {
  std::string now;
  e2e::wait_for([&] {
    const std::string before = geometry_of(x, window);
    std::this_thread::sleep_for(milliseconds(150));
    now = geometry_of(x, window);
    return now == before;
  });
  return now;
}

TEST_F(Window, RemembersItsSizePlaceAndFullscreenForTheNextRun) {
  const std::string conf = dir_.file("home/config/vortelix/window.conf");
  std::string placed, restored, fullscreen;
  run_window([&](const std::string& window) {
    x_->output_of({"xdotool", "windowsize", window, "700", "500"});
    x_->output_of({"xdotool", "windowmove", window, "100", "80"});
    placed = settled_geometry(*x_, window);
  });
  const std::string first = e2e::read_file(conf);
  EXPECT_NE(first.find("width=700\nheight=500\nfullscreen=no\n"), std::string::npos) << first;

  run_window([&](const std::string& window) {
    restored = settled_geometry(*x_, window);
    x_->press("F11");
    e2e::wait_for([&] { return geometry_of(*x_, window) == "0 0 1024 768"; });
  });
  EXPECT_EQ(restored, placed);
  const std::string second = e2e::read_file(conf);
  // The place kept is the one of the window, not of fullscreen.
  EXPECT_EQ(second.substr(0, second.find("fullscreen")), first.substr(0, first.find("fullscreen"))) << second;
  EXPECT_NE(second.find("fullscreen=yes\n"), std::string::npos) << second;

  run_window([&](const std::string& window) { fullscreen = settled_geometry(*x_, window); });
  EXPECT_EQ(fullscreen, "0 0 1024 768");
}

// Fullscreen and back, the window is where the window manager put it, and
// the next run opens it there again, frame and all: it never creeps.
TEST_F(Window, AFullscreenRoundTripKeepsItsPlaceForTheNextRun) {
  std::string first, back, again;
  run_window([&](const std::string& window) {
    first = settled_geometry(*x_, window);
    x_->press("F11");
    e2e::wait_for([&] { return geometry_of(*x_, window) == "0 0 1024 768"; });
    x_->press("F11");
    e2e::wait_for([&] { return geometry_of(*x_, window) != "0 0 1024 768"; });
    back = settled_geometry(*x_, window);
  });
  EXPECT_EQ(back, first);
  for (int run = 0; run < 2; ++run) {
    run_window([&](const std::string& window) { again = settled_geometry(*x_, window); });
    EXPECT_EQ(again, first) << "run " << run + 2 << ", "
                            << e2e::read_file(dir_.file("home/config/vortelix/window.conf"));
  }
}

// One value of what xwininfo tells of a window ("Absolute upper-left Y").
int xwininfo_value(XSession& x, const std::string& window, const std::string& name) {
  const std::string info = x.output_of({"xwininfo", "-id", window});
  const size_t at = info.find(name + ":");
  return at == std::string::npos ? -100000 : std::stoi(info.substr(at + name.size() + 1));
}

// A size kept from a larger screen, in a file that does not tell the frame:
// the window is made small enough for its title bar and the whole picture
// to show.
TEST_F(Window, ASavedSizeLargerThanTheScreenFitsWithItsTitleBar) {
  std::filesystem::create_directories(dir_.file("home/config/vortelix"));
  e2e::write_file(dir_.file("home/config/vortelix/window.conf"), "x=0\ny=0\nwidth=2000\nheight=2000\n");
  int top = 0, title = 0, left = 0, width = 0, height = 0;
  auto on_screen = [&] { return top - title >= 0 && left >= 0 && top + height <= 768 && left + width <= 1024; };
  run_window([&](const std::string& window) {
    e2e::wait_for([&] {
      top = xwininfo_value(*x_, window, "Absolute upper-left Y");
      title = xwininfo_value(*x_, window, "Relative upper-left Y");
      left = xwininfo_value(*x_, window, "Absolute upper-left X");
      width = xwininfo_value(*x_, window, "Width");
      height = xwininfo_value(*x_, window, "Height");
      return title > 0 && on_screen();
    }, milliseconds(5000));
  });
  EXPECT_GT(title, 0) << "openbox gives the window a title bar";
  EXPECT_TRUE(on_screen()) << left << "," << top << " " << width << "x" << height << " under a title bar of " << title;
}

// F12 tells the player in the window's title which picture it saved, for a
// few seconds; the build copy saves it beside its table, here the run's
// folder.
TEST_F(Window, AScreenshotIsNamedInTheTitleForAWhile) {
  std::string titled, picture, back;
  run_window([&](const std::string& window) {
    x_->press("F12");
    e2e::wait_for([&] {
      titled = x_->output_of({"xdotool", "getwindowname", window});
      return titled.rfind("VORTELIX - ", 0) == 0;
    });
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("vortelix-", 0) == 0 && name.find("-4x3") == std::string::npos) picture = name;
    }
    e2e::wait_for([&] { return (back = x_->output_of({"xdotool", "getwindowname", window})) == "VORTELIX\n"; });
  });
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(titled, "VORTELIX - saved " + picture + "\n");
  EXPECT_EQ(back, "VORTELIX\n");
}

// A FIFO where the window keeps its place is no place: the window opens as
// without one, and a quit signal ends the game as ever.
TEST_F(Window, AFifoForItsPlaceHoldsNothingBack) {
  std::filesystem::create_directories(dir_.file("home/config/vortelix"));
  ASSERT_EQ(mkfifo(dir_.file("home/config/vortelix/window.conf").c_str(), 0600), 0);
  bool shown = false;
  const e2e::Result r = run_window([&](const std::string&) { shown = true; });
  EXPECT_TRUE(shown);
  EXPECT_EQ(r.status, 0) << r.err;
}

// A sound device that cannot be opened: ALSA would explain each step.
TEST_F(Window, WithoutASoundDeviceTheGameSaysSoOnceAndPlaysOn) {
  bool shown = false;
  const e2e::Result r = run_window([&](const std::string&) { shown = true; },
                                   {"VORTELIX_AUDIO=on", "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99"});
  EXPECT_TRUE(shown);
  EXPECT_EQ(r.status, 0);
  // A sanitizer's report may follow; nothing of ALSA's may.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "vortelix: no sound device: playing without sound\n");
  EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("sound device", r.err.find('\n')), std::string::npos) << r.err;
}

}  // namespace
