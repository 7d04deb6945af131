// SPDX-License-Identifier: GPL-2.0-or-later
// A whole winning game, the golden replay tests/golden/winning_game played
// again with pictures and sound: after the twelfth wall the
// "CONGRATULATIONS!" box stays up while the speaker plays the winning tune
// (the last brick's effect still sounds then, so the tune plays only after
// the effect is silenced), the game ends with no further turn, and the
// score, which passed 99990 during the game, enters the table as 99990.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

using e2e::TempDir;

const kit::Rgb kBlack = e2e::colour(0);
const kit::Rgb kRed = e2e::colour(4);
const kit::Rgb kWhite = e2e::colour(15);

// The recorded game, without its comments; `nameBox` is the refresh at which
// the name box has opened: the pilot types the name 30 refreshes after it.
std::string recorded_game(long* nameBox) {
  std::istringstream in(e2e::read_file(VORTELIX_SOURCE_DIR "/tests/golden/winning_game/script.txt"));
  std::string script, line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.find(" type ") != std::string::npos) *nameBox = std::stol(line) - 30;
    script += line + "\n";
  }
  return script;
}

std::string shot(long refresh, const char* name) { return std::to_string(refresh) + " shot " + name + "\n"; }

TEST(Winning, TheTwelfthWallWinsAndTheScoreEntersTheTableAs99990) {
  TempDir dir;
  e2e::copy_data(dir);
  long nameBox = 0;
  const std::string game = recorded_game(&nameBox);
  ASSERT_GT(nameBox, 0);
  // The winning tune lasts about 150 refreshes.
  const std::string script = e2e::in_order(game + shot(nameBox - 120, "won_early.png") +
                                           shot(nameBox - 1, "won_late.png") + shot(nameBox + 10, "name.png") +
                                           shot(nameBox + 90, "table.png"));
  const e2e::Result r = e2e::play(dir, script, 1, {"VORTELIX_WAV=" + dir.file("sound.wav")});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::vector<e2e::TraceLine> trace = e2e::read_trace(dir.file("trace.txt"));
  const std::vector<std::string> events = e2e::events(trace);
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[events.size() - 3], "wall 12");
  // Lives are set to 0 with the win: no further turn, though four were left.
  EXPECT_EQ(events[events.size() - 2], "won 0");
  EXPECT_EQ(events.back(), "end");
  const std::vector<e2e::FrameLine> frames = e2e::frames(trace);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().level, 12);
  EXPECT_EQ(frames.back().nbricks, 0);
  EXPECT_GT(frames.back().lives, 0);
  // Past the ceiling the score counted on from 0.
  EXPECT_LT(frames.back().score, 99990);

  // The box, from early in the tune to its end, and the tune playing.
  for (const char* name : {"won_early.png", "won_late.png"}) {
    const e2e::Image won = e2e::read_png(dir.file(name));
    EXPECT_EQ(e2e::text_at(won, 11, 12, 16, kBlack), "CONGRATULATIONS!") << name;
    EXPECT_EQ(e2e::text_at(won, 13, 14, 12, kBlack), "You've Won!!") << name;
  }
  const std::vector<int16_t> sound = e2e::read_wav(dir.file("sound.wav"));
  EXPECT_TRUE(e2e::sound_between(sound, nameBox - 120, nameBox - 100));
  EXPECT_TRUE(e2e::sound_between(sound, nameBox - 20, nameBox - 1));
  EXPECT_FALSE(e2e::sound_between(sound, nameBox + 1, nameBox + 60));

  EXPECT_EQ(e2e::text_at(e2e::read_png(dir.file("name.png")), 11, 8, 24, kRed), "Great!! Enter your name!");
  const e2e::Image table = e2e::read_png(dir.file("table.png"));
  EXPECT_EQ(e2e::text_at(table, 9, 5, 13, kWhite), " 1) 99990 ACE");
  EXPECT_EQ(e2e::read_file(dir.file("scores.dat")).substr(0, 10), "99990ACE\r\n");
}

}  // namespace
