// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server going away under the window game: the game plays on,
// silent, and ends as usual.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e.h"
#include "sound_server.h"
#include "xsession.h"

namespace {

bool trace_has(const e2e::TempDir& dir, const std::string& text) {
  return e2e::read_file(dir.file("trace.txt")).find(text) != std::string::npos;
}

// Keys go through the X server and each step waits for what the game shows,
// so a slow machine only makes the test slower.
TEST(SoundServerLoss, MidTuneLeavesTheGamePlayingAndEscStillEndsIt) {
#ifndef VORTELIX_HAVE_SDL
  GTEST_SKIP() << "this build has no window";
#endif
  e2e::TempDir dir;
  e2e::copy_data(dir);
  std::filesystem::create_directories(dir.file("home/config"));
  e2e::XSession x(dir.file("home"));
  e2e::SoundServer pulse;
  ASSERT_TRUE(x.ready()) << "Xvfb, openbox and xprop are needed (scripts/deps installs them)";
  if (pulse.address().empty()) GTEST_SKIP() << "PulseAudio could not be started";
  std::vector<std::string> env = x.environment();
  for (const char* e : {"SDL_AUDIODRIVER=pulseaudio", "VORTELIX_SEED=5"}) env.emplace_back(e);
  env.push_back("PULSE_SERVER=" + pulse.address());
  env.push_back("VORTELIX_TRACE=" + dir.file("trace.txt"));
  bool shown = false, playing = false, tune = false, answered = false, ended = false, closed = false;
  const e2e::Result r = e2e::run(dir, env, {}, [&](pid_t pid) {
    std::string window;
    shown = e2e::wait_for([&] { return !(window = x.window_named("VORTELIX")).empty(); }) && x.activate(window);
    playing = shown && e2e::wait_for([&] { return pulse.streams() > 0; });
    // New Game starts the tune as it draws the READY box.
    tune = playing && x.press_until("Return", [&] { return trace_has(dir, "# turn 0"); }) &&
           pulse.hears_sound(std::chrono::seconds(5));
    if (tune) {
      pulse.kill();
      // A frame line starts with the frame's number.
      answered = x.press_until("space", [&] { return trace_has(dir, "\n1 "); });
      ended = answered && x.press_until("Escape", [&] { return trace_has(dir, "# end"); });
      closed = ended && x.press_until("Escape", [&] { return x.window_named("VORTELIX").empty(); });
    }
    if (!closed) kill(pid, SIGTERM);
  });
  ASSERT_TRUE(shown) << "the window never showed";
  ASSERT_TRUE(playing) << "the game never played into the sound server";
  ASSERT_TRUE(tune) << "the game never reached the READY box, or its tune was never heard";
  // The game went on after the server was gone: the READY box was answered,
  // the ball played, and the game and the program ended by Esc.
  EXPECT_TRUE(answered) << e2e::read_file(dir.file("trace.txt"));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(closed);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
