// The sound server going away under the window game: the game plays on,
// silent, and ends as usual.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e.h"
#include "sound_server.h"
#include "xserver.h"

namespace {

using Clock = std::chrono::steady_clock;

bool trace_has(const e2e::TempDir& dir, const std::string& text) {
  return e2e::read_file(dir.file("trace.txt")).find(text) != std::string::npos;
}

TEST(SoundServerLoss, MidTuneLeavesTheGamePlayingAndEscStillEndsIt) {
#ifndef VORTELIX_HAVE_SDL
  GTEST_SKIP() << "this build has no window";
#endif
  e2e::XServer x;
  e2e::SoundServer pulse;
  if (x.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  if (pulse.address().empty()) GTEST_SKIP() << "PulseAudio could not be started";
  e2e::TempDir dir;
  e2e::copy_data(dir);
  // New Game starts the tune with the READY box; Up answers the box at 420,
  // Esc ends the game at 500 and the program at 600.
  e2e::write_file(dir.file("script.txt"), "30 key Return\n420 key Up\n500 key Escape\n600 key Escape\n");
  bool playing = false, tune = false;
  const e2e::Result r = e2e::run(
      dir,
      {"DISPLAY=" + x.display(), "VORTELIX_DISPLAY=window", "SDL_AUDIODRIVER=pulseaudio",
       "PULSE_SERVER=" + pulse.address(), "VORTELIX_SEED=5", "VORTELIX_CLOCK=0",
       "VORTELIX_SCRIPT=" + dir.file("script.txt"), "VORTELIX_TRACE=" + dir.file("trace.txt")},
      {}, [&](pid_t) {
        const auto give_up = Clock::now() + std::chrono::seconds(20);
        while (!(playing = pulse.streams() > 0) && Clock::now() < give_up)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!(tune = trace_has(dir, "# turn 0")) && Clock::now() < give_up)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pulse.kill();
      });
  ASSERT_TRUE(playing) << "the game never played into the sound server";
  ASSERT_TRUE(tune) << "the game never reached the READY box";
  EXPECT_EQ(r.status, 0) << r.err;
  // The game went on after the server was gone: the READY box was answered,
  // the ball played, and the game and the program ended by Esc.
  EXPECT_TRUE(trace_has(dir, "\n1 ")) << e2e::read_file(dir.file("trace.txt"));
  EXPECT_TRUE(trace_has(dir, "# end"));
}

}  // namespace
