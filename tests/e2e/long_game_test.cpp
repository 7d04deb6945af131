// SPDX-License-Identifier: GPL-2.0-or-later
// A long two-player game: turns pass only on a lost life; with "Must
// Juggle Balls" the first lost ball ends the life; and a wall whose last
// brick is still dissolving when a ball is lost counts as cleared. Getting
// there takes players who keep the balls in play through three walls, so the
// game is first played in a child process by a pilot that steers the mouse
// from the game's own state and writes down every input as a script; the
// built game then replays that script, which must give the very same game:
// the pilot only looks (the mouse through a reading that marks nothing), and
// the two runs' traces are compared.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e.h"
#include "game/objects.h"
#include "tools/follow_ball.h"
#include "game/sounds.h"
#include "game/startup.h"
#include "game/trace.h"
#include "host/headless/headless_host.h"
#include "host/session.h"
#include "host/settings.h"
#include "input/input.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"

namespace {

using e2e::TempDir;

constexpr unsigned kSeed = 7;
constexpr int kUpScan = 72;
// Far more than the pilot needs; it ends the run itself.
constexpr int64_t kLastRefresh = 400000;

// From the main menu: two players, "Break-thru Bricks" on so that walls go
// quickly, and a new game.
const char kSetup[] =
    "20 key p\n"
    "40 key Return\n"
    "60 key g\n"
    "80 key Return\n"
    "100 key b\n"
    "120 key Return\n"
    "140 key Escape\n"
    "160 key n\n"
    "180 key Return\n";

struct Line {
  int64_t refresh;
  std::string action;
};

// Presses Up now and then, which answers the "*** READY! ***" box and does
// nothing else in play; keeps the paddle under the ball that comes down
// first. It lets balls go on purpose: the first time two balls are in play
// in a player's game it moves away from one until it is lost, and whenever a
// wall's last brick is dissolving it moves away from every ball.
class Pilot {
 public:
  void on_refresh(int64_t r) {
    if (IO.kbHandler != 1 || P == nullptr) return;
    if (upHeld_) {
      kit::key_up(kUpScan);
      record(r, "up Up");
      upHeld_ = false;
    } else if (r % 40 == 0) {
      kit::key_down(kUpScan);
      kit::key_typed(0, kUpScan);
      record(r, "down Up");
      upHeld_ = true;
    }
    const bool wallDissolving = P->nbricks == 0 && DBricks.count != 0;
    if (bctr < lastBctr_) {
      if (wallDissolving && cleared_ == 0) cleared_ = r;
      juggling_ = false;
    }
    bool& juggled = juggled_[current_player];
    if (!juggled && bctr >= 2) juggling_ = juggled = true;
    if (juggling_) lastJuggle_ = r;
    lastBctr_ = bctr;
    steer(r, juggling_ || wallDissolving);
    const bool bothJuggled = juggled_[0] && juggled_[1];
    if (cleared_ != 0 && bothJuggled && r > std::max(cleared_, lastJuggle_) + 600) {
      kit::request_quit();
      record(r, "quit");
    }
  }

  const std::vector<Line>& lines() const { return lines_; }

 private:
  void record(int64_t r, const std::string& action) { lines_.push_back({r, action}); }

  void steer(int64_t r, bool away) {
    const Ball* followed = ball_to_follow();
    if (followed == nullptr) return;
    // Striking the paddle off its middle by a changing amount varies the
    // angle, so that the ball finds the last bricks instead of flying one
    // path for ever.
    const int offset = static_cast<int>((r / 97) % 7 - 3) * 4;
    int target = followed->x - DemoMidPt + offset;
    if (away) target = followed->x < 200 ? 319 : 0;
    const int motion = motion_to(target);
    if (motion == 0) return;
    kit::mouse_motion(motion, 0);
    record(r, "mouse " + std::to_string(motion) + " 0");
  }

  bool upHeld_ = false;
  int lastBctr_ = 0;
  bool juggling_ = false;
  std::array<bool, 2> juggled_ = {false, false};
  int64_t lastJuggle_ = 0;
  int64_t cleared_ = 0;
  std::vector<Line> lines_;
};

// Plays the game with the pilot in a child process of this one and answers
// the whole script: the menu set-up, the pilot's inputs and the quit.
std::string record_game(const TempDir& dir) {
  e2e::write_file(dir.file("setup.txt"), std::string(kSetup) + std::to_string(kLastRefresh) + " quit\n");
  const std::string recorded = dir.file("recorded.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(3);
    host::Settings settings;
    settings.display = host::Display::headless;
    settings.script = dir.file("setup.txt");
    settings.seed = kSeed;
    host::Session session;
    std::string error;
    if (!session.start(settings, &error)) _exit(4);
    host::HeadlessHost headless;
    kit::install_host(&headless);
    Pilot pilot;
    auto piloting = kit::add_refresh_listener([&pilot](int64_t r) { pilot.on_refresh(r); });
    if (!trace_open(dir.file("recorded_trace.txt").c_str())) _exit(5);
    char name[] = "vortelix";
    char* argv[] = {name, nullptr};
    try {
      game_main(1, argv, kSeed);
    } catch (const kit::QuitRequested&) {
    }
    std::vector<Line> lines;
    int64_t r = 0;
    char action[64];
    std::FILE* setup = std::fopen("setup.txt", "r");
    while (std::fscanf(setup, "%ld %63[^\n]", &r, action) == 2) lines.push_back({r, action});
    std::fclose(setup);
    lines.insert(lines.end(), pilot.lines().begin(), pilot.lines().end());
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.refresh < b.refresh; });
    std::FILE* out = std::fopen(recorded.c_str(), "w");
    for (const Line& l : lines) {
      std::fprintf(out, "%ld %s\n", l.refresh, l.action.c_str());
      if (l.action == "quit") break;
    }
    std::fclose(out);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  return e2e::read_file(recorded);
}

class LongGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    e2e::copy_data(*dir_);
    const std::string script = record_game(*dir_);
    ASSERT_FALSE(script.empty()) << "the pilot's game did not run";
    const e2e::Result r = e2e::play(*dir_, script, kSeed);
    ASSERT_EQ(r.status, 0) << r.err;
    trace_ = new std::vector<e2e::TraceLine>(e2e::read_trace(dir_->file("trace.txt")));
  }
  static void TearDownTestSuite() {
    delete trace_;
    delete dir_;
  }

  static const std::vector<e2e::TraceLine>& trace() { return *trace_; }

  static TempDir* dir_;
  static std::vector<e2e::TraceLine>* trace_;
};

TempDir* LongGame::dir_ = nullptr;
std::vector<e2e::TraceLine>* LongGame::trace_ = nullptr;

bool starts(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST_F(LongGame, TheReplayIsTheVeryGameThePilotPlayed) {
  const std::string recorded = e2e::read_file(dir_->file("recorded_trace.txt"));
  ASSERT_FALSE(recorded.empty());
  EXPECT_TRUE(recorded == e2e::read_file(dir_->file("trace.txt")));
}

TEST_F(LongGame, ALastBallLostWhileTheLastBrickDissolvesClearsTheWall) {
  // The last frame of some wall: no brick standing, one still dissolving, a
  // ball lost in this very frame; and what follows is the next wall.
  bool seen = false;
  for (size_t i = 1; i + 1 < trace().size() && !seen; ++i) {
    const e2e::TraceLine& line = trace()[i];
    const e2e::TraceLine& before = trace()[i - 1];
    if (!line.event.empty() || !before.event.empty()) continue;
    if (line.frame.nbricks != 0 || line.frame.dissolving == 0) continue;
    if (line.frame.balls.size() >= before.frame.balls.size()) continue;
    if (trace()[i + 1].event != "wall " + std::to_string(line.frame.level + 1)) continue;
    seen = true;
    EXPECT_EQ(line.frame.lives, before.frame.lives);
  }
  EXPECT_TRUE(seen);
}

TEST_F(LongGame, WithMustJuggleBallsTheFirstLostBallEndsTheLife) {
  bool seen = false;
  for (size_t i = 2; i < trace().size() && !seen; ++i) {
    if (!starts(trace()[i].event, "life-lost")) continue;
    const e2e::FrameLine& last = trace()[i - 1].frame;
    const e2e::FrameLine& before = trace()[i - 2].frame;
    if (before.balls.size() < 2) continue;
    seen = true;
    EXPECT_EQ(last.balls.size(), before.balls.size() - 1);
    EXPECT_EQ(last.bctr, static_cast<int>(last.balls.size()));
    EXPECT_GT(last.nbricks, 0);
  }
  EXPECT_TRUE(seen);
}

TEST_F(LongGame, TheTurnPassesOnlyWithALostLife) {
  std::vector<std::string> events;
  for (const std::string& e : e2e::events(trace())) {
    if (!starts(e, "mode")) events.push_back(e);
  }
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "game players 2 demo 0");
  EXPECT_EQ(events[1], "turn 0");
  int walls = 0;
  int turns = 1;
  int turnPlayer = 0;
  std::array<bool, 2> over = {false, false};
  for (size_t i = 2; i < events.size(); ++i) {
    if (starts(events[i], "game-over")) over[std::stoi(events[i].substr(10))] = true;
    if (starts(events[i], "turn")) {
      ++turns;
      EXPECT_TRUE(starts(events[i - 1], "life-lost") || starts(events[i - 1], "game-over")) << events[i - 1];
      const int next = std::stoi(events[i].substr(5));
      // The other player, unless that one has no lives left.
      EXPECT_EQ(next, over[1 - turnPlayer] ? turnPlayer : 1 - turnPlayer);
      turnPlayer = next;
    } else if (starts(events[i], "wall") && starts(events[i - 1], "wall")) {
      ++walls;
    }
  }
  EXPECT_GE(turns, 3);
  // Walls cleared within one turn: the same player went on.
  EXPECT_GE(walls, 3);
}

}  // namespace
