// SPDX-License-Identifier: GPL-2.0-or-later
// Games played through the built program by scripted keys, checked by what
// the screen shows, what the speaker plays and what the trace tells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"

namespace {

using e2e::TempDir;

const kit::Rgb kBlack = e2e::colour(0);
const kit::Rgb kRed = e2e::colour(4);
const kit::Rgb kWhite = e2e::colour(15);

// "New Game" is highlighted when the main menu first comes up.
const char kNewGame[] = "30 key Return\n";

// Up answers every "*** READY! ***" and does nothing else, in play, in the
// name entry or in the menus; pressed every 50 refreshes from `from` to `to`.
std::string ups(int from, int to) {
  std::string s;
  for (int r = from; r < to; r += 50) s += std::to_string(r) + " key Up\n";
  return s;
}

// The lines that the score table's window shows from row 9 on.
std::string table_line(const e2e::Image& shot, int j, kit::Rgb colour) {
  return e2e::text_at(shot, 9 + j, 5, 30, colour);
}

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The sound and pause notices cover the top of the playfield's middle with
// their light-grey panel.
bool notice_up(const e2e::Image& shot) {
  const kit::Rgb grey = e2e::colour(7);
  return e2e::same(shot.at(125, 90), grey) && e2e::same(shot.at(200, 90), grey);
}

std::vector<std::string> game_events(const std::vector<e2e::TraceLine>& trace) {
  std::vector<std::string> out;
  for (const std::string& e : e2e::events(trace)) {
    if (e.rfind("mode", 0) != 0) out.push_back(e);
  }
  return out;
}

// The "*** READY! ***" box: five centred lines at rows 10 to 14.
void expect_ready_box(const e2e::Image& shot, const std::string& player, const std::string& level) {
  EXPECT_EQ(e2e::text_at(shot, 10, 13, 14, kBlack), "*** READY! ***");
  EXPECT_TRUE(blank(e2e::text_at(shot, 11, 13, 14, kBlack)));
  EXPECT_EQ(e2e::text_at(shot, 12, 15, 9, kBlack), player);
  EXPECT_TRUE(blank(e2e::text_at(shot, 13, 13, 14, kBlack)));
  EXPECT_EQ(e2e::text_at(shot, 14, 16, 7, kBlack), level);
}

TEST(Game, TheNewGameTunePlaysAtTheFirstReadyBoxOnly) {
  TempDir dir;
  e2e::copy_data(dir);
  // The first box comes with the tune, and Up held through it answers the
  // box once the tune is over. The second box, after the first lost life,
  // waits silently for the key.
  const std::string script = std::string(kNewGame) + "150 shot first.png\n160 down Up\n400 up Up\n" +
                             "990 shot second.png\n1000 key Up\n1100 quit\n";
  const e2e::Result r = e2e::play(dir, script, 5, {"VORTELIX_WAV=" + dir.file("sound.wav")});
  ASSERT_EQ(r.status, 0) << r.err;

  expect_ready_box(e2e::read_png(dir.file("first.png")), "Player #1", "Level 1");
  expect_ready_box(e2e::read_png(dir.file("second.png")), "Player #1", "Level 1");
  const std::vector<std::string> events = game_events(e2e::read_trace(dir.file("trace.txt")));
  ASSERT_GE(events.size(), 6u);
  EXPECT_EQ(events[0], "game players 1 demo 0");
  EXPECT_EQ(events[1], "turn 0");
  EXPECT_EQ(events[2], "wall 1");
  EXPECT_EQ(events[3], "life-lost 0");
  EXPECT_EQ(events[4], "turn 0");
  EXPECT_EQ(events[5], "wall 1");

  const std::vector<int16_t> sound = e2e::read_wav(dir.file("sound.wav"));
  EXPECT_TRUE(e2e::sound_between(sound, 140, 160));
  EXPECT_FALSE(e2e::sound_between(sound, 800, 1000));
}

TEST(Game, EscEndsTheGameAtOnceWithoutAskingForAName) {
  TempDir dir;
  e2e::copy_data(dir);
  const std::string script = std::string(kNewGame) + "160 down Up\n400 up Up\n500 key Escape\n" +
                             "800 shot menu.png\n801 quit\n";
  const e2e::Result r = e2e::play(dir, script, 5);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<e2e::TraceLine> trace = e2e::read_trace(dir.file("trace.txt"));
  const std::vector<std::string> events = game_events(trace);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3], "end");
  // A score that would have entered the table of zeros.
  EXPECT_GT(e2e::frames(trace).back().score, 0);
  const e2e::Image menu = e2e::read_png(dir.file("menu.png"));
  EXPECT_EQ(e2e::text_at(menu, 10, 10, 8, kWhite), "New Game");
  EXPECT_EQ(e2e::read_file(dir.file("scores.dat")).substr(0, 13), "00000VORTELIX");
}

TEST(Game, AScoreThatEntersTheTableAsksForANameAndShowsItsLine) {
  TempDir dir;
  e2e::copy_data(dir);
  // Three lives go by without a hand on the paddle; then the name.
  const std::string script = std::string(kNewGame) + "160 down Up\n400 up Up\n" + ups(420, 1400) +
                             "1950 shot name.png\n2000 type ACE\n2010 key Return\n2100 shot table.png\n" +
                             "2150 key Return\n2300 shot menu.png\n2301 quit\n";
  const e2e::Result r = e2e::play(dir, script, 5);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> events = game_events(e2e::read_trace(dir.file("trace.txt")));
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "game-over 0");
  EXPECT_EQ(events.back(), "end");

  const e2e::Image name = e2e::read_png(dir.file("name.png"));
  EXPECT_EQ(e2e::text_at(name, 11, 8, 24, kRed), "Great!! Enter your name!");
  EXPECT_EQ(e2e::text_at(name, 13, 8, 1, kWhite), ">");

  const e2e::Image table = e2e::read_png(dir.file("table.png"));
  EXPECT_EQ(table_line(table, 0, kWhite).substr(0, 13), " 1) 00400 ACE");
  EXPECT_TRUE(blank(table_line(table, 0, kBlack)));
  EXPECT_EQ(table_line(table, 1, kBlack).substr(0, 18), " 2) 00000 VORTELIX");
  for (int j = 1; j < 10; ++j) EXPECT_TRUE(blank(table_line(table, j, kWhite))) << "line " << j;

  EXPECT_EQ(e2e::text_at(e2e::read_png(dir.file("menu.png")), 10, 10, 8, kWhite), "New Game");
  EXPECT_EQ(e2e::read_file(dir.file("scores.dat")).substr(0, 10), "00400ACE\r\n");
}

TEST(Game, HoldingSSwitchesTheSoundOnceAndItsNoticeWaitsForAKey) {
  TempDir dir;
  e2e::copy_data(dir);
  const std::string script = std::string(kNewGame) + "160 down Up\n400 up Up\n" +
                             "420 down s\n440 shot off.png\n460 up s\n480 shot playing.png\n" +
                             "500 key s\n700 shot on.png\n710 key Up\n730 shot again.png\n731 quit\n";
  const e2e::Result r = e2e::play(dir, script, 5);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(e2e::text_at(e2e::read_png(dir.file("off.png")), 12, 15, 10, kBlack), "Sound: Off");
  // Let go, S has switched once: no second notice.
  EXPECT_FALSE(notice_up(e2e::read_png(dir.file("playing.png"))));
  // A short press switches back, and the notice stays until a key.
  const e2e::Image on = e2e::read_png(dir.file("on.png"));
  EXPECT_TRUE(notice_up(on));
  EXPECT_EQ(e2e::text_at(on, 12, 16, 9, kBlack), "Sound: On");
  EXPECT_FALSE(notice_up(e2e::read_png(dir.file("again.png"))));
}

TEST(Game, TheSameSeedAndScriptPlayTheSameGame) {
  const std::string script = e2e::in_order(std::string(kNewGame) + "160 down Up\n400 up Up\n" + ups(420, 1400) +
                                           "420 mouse 30 0\n600 down Left\n640 up Left\n1500 quit\n");
  std::vector<std::string> traces, frames;
  for (int run = 0; run < 2; ++run) {
    TempDir dir;
    e2e::copy_data(dir);
    const e2e::Result r = e2e::play(dir, script, 11, {"VORTELIX_FRAMES=" + dir.file("frames.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    traces.push_back(e2e::read_file(dir.file("trace.txt")));
    frames.push_back(e2e::read_file(dir.file("frames.txt")));
  }
  EXPECT_GT(traces[0].size(), 1000u);
  EXPECT_GT(frames[0].size(), 1000u);
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(frames[0], frames[1]);
}

TEST(Game, TheMenusHighScoresEntryShowsTheTableWithFirstPlaceChosen) {
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("scores.dat"), "01230TWO WORDS\r\n00990Bo\r\n");
  const e2e::Result r = e2e::play(dir, "100 key h\n150 key Return\n250 shot table.png\n" +
                                           std::string("300 key Return\n400 shot menu.png\n401 quit\n"), 1);
  ASSERT_EQ(r.status, 0) << r.err;
  const e2e::Image table = e2e::read_png(dir.file("table.png"));
  EXPECT_EQ(e2e::text_at(table, 7, 8, 23, kRed), "*** VORTELIX's BEST ***");
  EXPECT_EQ(table_line(table, 0, kWhite).substr(0, 19), " 1) 01230 TWO WORDS");
  EXPECT_EQ(table_line(table, 1, kBlack).substr(0, 12), " 2) 00990 Bo");
  // A short file repeats its last score, with no name.
  EXPECT_EQ(table_line(table, 2, kBlack).substr(0, 11), " 3) 00990  ");
  const e2e::Image menu = e2e::read_png(dir.file("menu.png"));
  EXPECT_EQ(e2e::text_at(menu, 13, 10, 11, kWhite), "High Scores");
}

TEST(Game, WithoutAMouseOnlyTheArrowsMoveThePaddleRightWinningOverLeft) {
  TempDir dir;
  e2e::copy_data(dir);
  const std::string script = std::string(kNewGame) + "160 down Up\n400 up Up\n" +
                             "430 down Left\n445 down Right\n460 up Left\n475 up Right\n520 quit\n";
  const e2e::Result r = e2e::play(dir, script, 5, {"VORTELIX_MOUSE=off"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<e2e::FrameLine> frames = e2e::frames(e2e::read_trace(dir.file("trace.txt")));
  ASSERT_GT(frames.size(), 60u);
  // Steps of the paddle from frame to frame: none at first, then 5 to the
  // left, then 5 to the right while both arrows are held and after, then none.
  std::vector<int> steps;
  int x = 187;
  EXPECT_EQ(frames.front().paddleX, x);
  for (const e2e::FrameLine& f : frames) {
    const int step = f.paddleX - x;
    if (steps.empty() || steps.back() != step) steps.push_back(step);
    x = f.paddleX;
  }
  EXPECT_EQ(steps, (std::vector<int>{0, -5, 5, 0}));
}

}  // namespace
