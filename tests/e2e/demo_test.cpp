// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu left alone: the demonstration game that starts after about a
// minute, plays itself silently and ends at the first lost ball or a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"

namespace {

using e2e::TempDir;

// The clock's 1140 ticks of idle time are this many VGA refreshes.
constexpr int kIdleRefreshes = 4392;

const kit::Rgb kBlack = e2e::colour(0);
const kit::Rgb kRed = e2e::colour(4);
const kit::Rgb kWhite = e2e::colour(15);

// The main menu's eleven lines are drawn from row 7, column 10 on; the
// highlighted one in white.
std::string menu_line(const e2e::Image& shot, int item, kit::Rgb colour) {
  return e2e::text_at(shot, 7 + item, 10, 11, colour);
}
// The "Sound:" check box's mark, red in the cell after the label and a blank.
bool sound_checked(const e2e::Image& shot) { return e2e::text_at(shot, 15, 17, 1, kRed) == "\xfb"; }
bool demo_marker(const e2e::Image& shot) { return e2e::text_at(shot, 22, 1, 8, kWhite) == "<<Demo>>"; }

std::vector<e2e::FrameLine> demo_frames(const std::vector<e2e::TraceLine>& trace) { return e2e::frames(trace); }

TEST(Demo, StartsAfterTheIdleTimeSilentlyAndEndsWithAClick) {
  TempDir dir;
  e2e::copy_data(dir);
  const int click = kIdleRefreshes + 400;
  const std::string script = std::to_string(kIdleRefreshes - 20) + " shot before.png\n" +
                             std::to_string(kIdleRefreshes + 300) + " shot demo.png\n" + std::to_string(click) +
                             " button left down\n" + std::to_string(click + 2) + " button left up\n" +
                             std::to_string(click + 400) + " shot after.png\n" + std::to_string(click + 401) +
                             " quit\n";
  const e2e::Result r = e2e::play(dir, script, 2, {"VORTELIX_WAV=" + dir.file("sound.wav")});
  ASSERT_EQ(r.status, 0) << r.err;

  const e2e::Image before = e2e::read_png(dir.file("before.png"));
  EXPECT_EQ(menu_line(before, 3, kWhite), "New Game   ");
  EXPECT_EQ(menu_line(before, 4, kBlack), "Difficulty ");
  EXPECT_TRUE(sound_checked(before));
  EXPECT_FALSE(demo_marker(before));
  EXPECT_TRUE(demo_marker(e2e::read_png(dir.file("demo.png"))));
  const e2e::Image after = e2e::read_png(dir.file("after.png"));
  EXPECT_EQ(menu_line(after, 3, kWhite), "New Game   ");
  EXPECT_TRUE(sound_checked(after));

  const std::vector<e2e::TraceLine> trace = e2e::read_trace(dir.file("trace.txt"));
  const std::vector<std::string> events = e2e::events(trace);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[1], "game players 1 demo 1");
  EXPECT_EQ(events[4], "end");
  // Ended by the click, not by a lost ball: the last frame lost none.
  const std::vector<e2e::FrameLine> frames = demo_frames(trace);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.back().balls.size(), frames[frames.size() - 2].balls.size());
  EXPECT_GT(frames.back().nbricks, 0);

  EXPECT_FALSE(e2e::sound_between(e2e::read_wav(dir.file("sound.wav")), 0, click + 400));
}

// Clock ticks from the first ball of a wall to the launch in frame `frame`:
// frames wait one and two retraces in turn, and the first ball flies before
// frame 1.
double ticks_before(long frame) { return static_cast<double>(3 * (frame - 1) / 2) * 1193180.0 / 65536.0 / e2e::kVgaHz; }

TEST(Demo, OnLevelFourTheSecondBallFollowsAfter58To76Ticks) {
  // The seed gives the demonstration level 4; the clock's start decides
  // where in its 19-tick step the launch timer starts.
  std::vector<double> delays;
  for (const char* clock : {"11", "12"}) {
    TempDir dir;
    e2e::copy_data(dir);
    const e2e::Result r =
        e2e::play(dir, std::to_string(kIdleRefreshes + 800) + " quit\n", 1, {std::string("VORTELIX_CLOCK=") + clock});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<e2e::TraceLine> trace = e2e::read_trace(dir.file("trace.txt"));
    ASSERT_EQ(e2e::events(trace)[3], "wall 4");
    const std::vector<e2e::FrameLine> frames = e2e::frames(trace);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().balls.size(), 1u);
    long second = 0;
    for (const e2e::FrameLine& f : frames) {
      if (second == 0 && f.balls.size() == 2) second = f.frame;
    }
    ASSERT_NE(second, 0);
    delays.push_back(ticks_before(second));
    // Lost balls are not replaced and a level-4 wall has two: never a third.
    for (const e2e::FrameLine& f : frames) EXPECT_LE(f.balls.size(), 2u);
  }
  for (double d : delays) {
    EXPECT_GE(d, 57.5);
    EXPECT_LE(d, 76.5);
  }
  EXPECT_GT(delays[1] - delays[0], 15.0);
}

}  // namespace
