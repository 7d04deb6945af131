// SPDX-License-Identifier: GPL-2.0-or-later
// Recordings of real window games: a game played by hand through the X
// server while it is recorded plays back headless to the same trace, frames
// log and sound, byte for byte, from the recording alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "e2e.h"
#include "window_picture.h"
#include "xsession.h"

namespace {

using e2e::TempDir;
using e2e::wait_for;

// Long enough for a life to be lost on a busy machine.
constexpr std::chrono::seconds kStep(30);

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The refresh of the frames log's last line: the last change on the screen.
long last_change(const std::string& frames_path) {
  const std::string log = e2e::read_file(frames_path);
  const size_t end = log.find_last_not_of('\n');
  if (end == std::string::npos) return -1;
  const size_t start = log.rfind('\n', end);
  return std::stol(log.substr(start == std::string::npos ? 0 : start + 1));
}

// A table whose last places any score enters.
std::string table_of(const std::string& best_name) {
  std::string table = "00500" + best_name + "\r\n";
  for (int i = 1; i < 10; ++i) table += "00000Nobody\r\n";
  return table;
}

std::vector<std::string> outputs(const TempDir& dir, const std::string& tag) {
  return {"VORTELIX_TRACE=" + dir.file("trace" + tag), "VORTELIX_FRAMES=" + dir.file("frames" + tag),
          "VORTELIX_WAV=" + dir.file("sound" + tag + ".wav")};
}

// Plays a recording back headless, outputs tagged "2".
e2e::Result play_back(const TempDir& dir, const std::string& recording) {
  std::vector<std::string> env = {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + recording};
  for (const std::string& o : outputs(dir, "2")) env.push_back(o);
  return e2e::run(dir, env);
}

// Plays a whole game by hand: New Game, the READY boxes answered by a click
// and by keys, the mouse moved, a pause with P, three lives lost, the name
// entered; back at the menu the program is ended as a desktop would end it.
// Each step waits for the game to reach the state it answers; an answer the
// game was not yet listening for (a tune plays first) is given again.
void play_by_hand(const TempDir& dir, e2e::XSession& x, const std::function<bool()>& find_window, pid_t game,
                  std::string* failed) {
  const std::string frames_path = dir.file("frames1");
  auto trace = [&] { return e2e::read_file(dir.file("trace1")); };
  auto step = [&](const char* what, const std::function<bool()>& state) {
    if (failed->empty() && !wait_for(state, kStep)) *failed = what;
    return failed->empty();
  };
  auto answer = [&](const char* what, const std::function<void()>& give, const std::function<bool()>& taken) {
    for (int tries = 0; tries < 40 && failed->empty(); ++tries) {
      give();
      if (wait_for(taken, std::chrono::seconds(1))) return true;
    }
    if (failed->empty()) *failed = what;
    return false;
  };
  // Play goes on: the trace has grown by a few frames.
  auto grows = [&] {
    const size_t size = trace().size();
    return [&trace, size] { return trace().size() > size + 300; };
  };
  // The game's pause box shows in the window.
  auto still = [&] { return e2e::shows_one_line_box(e2e::middle_column(x, x.window_named("VORTELIX"))); };
  if (!find_window()) *failed = "the window never showed";
  if (!step("the menu", [&] { return trace().find("# mode") != std::string::npos; })) return;
  if (!answer("New Game", [&] { x.press("Return"); }, [&] { return count_of(trace(), "# wall") == 1; })) return;
  x.move_by(25, 4);
  if (!answer("play", [&] { x.click(); }, grows())) return;
  x.move_by(8, 0);
  x.move_by(-8, 0);
  if (!answer("the pause", [&] { x.press("p"); }, still)) return;
  if (!answer("the pause's end", [&] { x.press("space"); }, grows())) return;
  for (size_t life = 1; life <= 2; ++life) {
    if (!step("a lost life", [&] { return count_of(trace(), "# life-lost") == life; })) return;
    if (!step("the next READY box", [&] { return count_of(trace(), "# wall") == life + 1; })) return;
    if (!answer("play again", [&] { x.press(life == 1 ? "Up" : "Left"); }, grows())) return;
  }
  if (!step("the game's end", [&] { return trace().find("# game-over") != std::string::npos; })) return;
  // "Game Over" stands for 95 clock ticks (365 refreshes), then the name is
  // asked for.
  const long over_at = last_change(frames_path);
  if (!step("the name box", [&] { return last_change(frames_path) > over_at + 300; })) return;
  x.type("ace");
  x.press("Return");
  if (!step("the table saved",
            [&] { return e2e::read_file(dir.file("scores.dat")).find("ace") != std::string::npos; }))
    return;
  if (!answer("the menu again", [&] { x.press("Return"); },
              [&] { return trace().find("# end") != std::string::npos; }))
    return;
  const long menu_at = last_change(frames_path);
  if (!step("the menu drawn", [&] { return last_change(frames_path) > menu_at + 70; })) return;
  kill(game, SIGTERM);
}

// The window on a desktop of the test's own, and a scratch folder with the
// data files.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VORTELIX_HAVE_SDL
    GTEST_SKIP() << "this build has no window";
#endif
    e2e::copy_data(dir_);
    std::filesystem::create_directories(dir_.file("home/config"));
    x_ = std::make_unique<e2e::XSession>(dir_.file("home"));
    ASSERT_TRUE(x_->ready()) << "Xvfb, openbox and xprop are needed (scripts/deps installs them)";
  }

  // A window run's environment with `setting`, its outputs tagged `tag`.
  std::vector<std::string> window_env(const std::string& setting, const std::string& tag) {
    std::vector<std::string> env = x_->environment();
    env.push_back("VORTELIX_DISPLAY=window");
    env.push_back("VORTELIX_AUDIO=off");
    env.push_back(setting);
    for (const std::string& o : outputs(dir_, tag)) env.push_back(o);
    return env;
  }

  // Waits for the game's window and gives it the focus.
  bool find_window() {
    std::string window;
    return e2e::wait_for([&] { return !(window = x_->window_named("VORTELIX")).empty(); }) && x_->activate(window);
  }

  TempDir dir_;
  std::unique_ptr<e2e::XSession> x_;
};

class WindowRecording : public WindowTest {};

TEST_F(WindowRecording, PlaysBackHeadlessToTheSameTraceFramesAndSound) {
  e2e::write_file(dir_.file("scores.dat"), table_of("Best"));

  // A seed with which the ball falls past the resting paddle, so that the
  // lives go quickly; the clock's start is the time of day.
  std::vector<std::string> env = window_env("VORTELIX_RECORD=" + dir_.file("game.rec"), "1");
  env.push_back("VORTELIX_SEED=5");
  std::string failed;
  const e2e::Result recorded = e2e::run(dir_, env, {"-vga"}, [&](pid_t game) {
    play_by_hand(dir_, *x_, [this] { return find_window(); }, game, &failed);
  });
  ASSERT_EQ(failed, "") << "the game never reached " << failed << "\n" << recorded.err;
  ASSERT_EQ(recorded.status, 0) << recorded.err;

  const std::string recording = e2e::read_file(dir_.file("game.rec"));
  for (const char* line : {"\nargs -vga\n", "\nseed 5\n", "\nclock ", " mouse ", " button left down\n",
                           " key-down 25\n", " keystroke 97 0\n", " check ", " table contents 00500Best", " quit\n"}) {
    EXPECT_NE(recording.find(line), std::string::npos) << "the recording lacks \"" << line << "\"";
  }

  // The playback reads the table from the recording, not the file, and
  // writes nothing there.
  const std::string other = table_of("Other");
  e2e::write_file(dir_.file("scores.dat"), other);
  const e2e::Result played = play_back(dir_, dir_.file("game.rec"));
  ASSERT_EQ(played.status, 0) << played.err;
  for (const char* name : {"trace", "frames", "sound"}) {
    const std::string suffix = std::string(name) == "sound" ? ".wav" : "";
    const std::string first = e2e::read_file(dir_.file(name + std::string("1") + suffix));
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_TRUE(first == e2e::read_file(dir_.file(name + std::string("2") + suffix)))
        << "the playback's " << name << " differs from the recorded run's";
  }
  EXPECT_EQ(e2e::read_file(dir_.file("scores.dat")), other);
}

// A kill leaves the recording up to about a second before it, line by whole
// line, and that much plays back as it was played.
TEST_F(WindowRecording, AKilledRunLeavesARecordingThatPlaysBackAsFarAsItGoes) {
  const std::vector<std::string> env = window_env("VORTELIX_RECORD=" + dir_.file("game.rec"), "1");
  bool played = false;
  e2e::run(dir_, env, {}, [&](pid_t game) {
    auto trace = [&] { return e2e::read_file(dir_.file("trace1")); };
    played = find_window() && wait_for([&] { return trace().find("# mode") != std::string::npos; }, kStep);
    x_->press("Return");
    x_->move_by(10, 0);
    auto checks = [&] { return count_of(e2e::read_file(dir_.file("game.rec")), " check "); };
    played = played && wait_for([&] { return checks() >= 4; }, kStep);
    kill(game, SIGKILL);
  });
  ASSERT_TRUE(played);
  const std::string recording = e2e::read_file(dir_.file("game.rec"));
  ASSERT_FALSE(recording.empty());
  EXPECT_EQ(recording.back(), '\n');
  EXPECT_EQ(recording.find(" quit\n"), std::string::npos);

  const e2e::Result r = play_back(dir_, dir_.file("game.rec"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string watched = e2e::read_file(dir_.file("frames2"));
  const std::string recorded = e2e::read_file(dir_.file("frames1"));
  EXPECT_GT(count_of(watched, "\n"), 4u);
  EXPECT_EQ(recorded.compare(0, watched.size(), watched), 0) << "the playback is not the game that was played";
}

}  // namespace

namespace {

// A whole game headless, ended by name entry: "ACE" goes into the table.
const std::string kNamedGame = [] {
  std::string s = "30 key Return\n160 down Up\n400 up Up\n";
  for (int r = 420; r <= 1370; r += 50) s += std::to_string(r) + " key Up\n";
  return s + "2000 type ACE\n2010 key Return\n2100 key Return\n2600 quit\n";
}();

// Records kNamedGame headless into `dir`'s game.rec, outputs tagged "1".
e2e::Result record_named_game(const TempDir& dir) {
  e2e::write_file(dir.file("scores.dat"), table_of("Best"));
  std::vector<std::string> env = {"VORTELIX_RECORD=" + dir.file("game.rec")};
  for (const std::string& o : outputs(dir, "1")) env.push_back(o);
  return e2e::play(dir, kNamedGame, 7, env);
}

TEST(HeadlessRecording, PlaysBackFromTheFileAloneAndNeverWritesTheTable) {
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result recorded = record_named_game(dir);
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  ASSERT_NE(e2e::read_file(dir.file("scores.dat")).find("ACE"), std::string::npos);
  const std::string recording = e2e::read_file(dir.file("game.rec"));
  // The table was read at the start and again under the lock of the save.
  EXPECT_EQ(count_of(recording, " table contents "), 2u) << recording;
  EXPECT_NE(recording.find("\nseed 7\n"), std::string::npos);

  const std::string other = table_of("Other");
  e2e::write_file(dir.file("scores.dat"), other);
  const e2e::Result played = play_back(dir, dir.file("game.rec"));
  ASSERT_EQ(played.status, 0) << played.err;
  for (const std::string name : {"trace", "frames", "sound"}) {
    const std::string suffix = name == "sound" ? ".wav" : "";
    EXPECT_TRUE(e2e::read_file(dir.file(name + "1" + suffix)) == e2e::read_file(dir.file(name + "2" + suffix)))
        << name;
  }
  EXPECT_EQ(e2e::read_file(dir.file("scores.dat")), other);
}

// A run that ends through a fatal error ends through std::exit, past the
// session's own end: its recording still ends with quit where the run ended,
// and plays back to the same end.
TEST(HeadlessRecording, ARunEndedByAFatalErrorStillEndsWithQuit) {
  TempDir dir;
  e2e::copy_data(dir, {"brick2.dat"});
  e2e::write_file(dir.file("script.txt"), "100 quit\n");
  // A copy with no data beside it, which finds only the folder's.
  const std::string game = e2e::lone_copy_of_game(dir);
  const e2e::Result recorded = e2e::run(dir,
                                        {"VORTELIX_DISPLAY=headless", "VORTELIX_SEED=3",
                                         "VORTELIX_RECORD=" + dir.file("game.rec"),
                                         "VORTELIX_SCRIPT=" + dir.file("script.txt")},
                                        {}, nullptr, game);
  ASSERT_EQ(recorded.status, 10) << recorded.out << recorded.err;
  ASSERT_NE(recorded.out.find("Can't open brick2.dat file."), std::string::npos) << recorded.out;
  const std::string recording = e2e::read_file(dir.file("game.rec"));
  ASSERT_GE(recording.size(), 6u);
  EXPECT_EQ(recording.substr(recording.size() - 6), " quit\n") << recording;
  const e2e::Result played = e2e::run(
      dir, {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + dir.file("game.rec")}, {}, nullptr, game);
  EXPECT_EQ(played.status, 10) << played.err;
  EXPECT_EQ(played.out, recorded.out);
}

struct Damage {
  const char* name;
  // Changes the recording's text; the refresh whose check finds it.
  std::function<std::string(const std::string&, long*)> apply;
};

const Damage kDamages[] = {
    // A check value changed: the playback stops right there.
    {"check_value",
     [](const std::string& text, long* refresh) {
       std::string out = text;
       const size_t line = out.find("\n140 check ");
       const size_t last_digit = out.find('\n', line + 1) - 1;
       out[last_digit] = out[last_digit] == '0' ? '1' : '0';
       *refresh = 140;
       return out;
     }},
    // The Return that starts the game at refresh 30 lost: the menu stays,
    // which the check at refresh 70 sees.
    {"a_lost_keystroke",
     [](const std::string& text, long* refresh) {
       std::string out = text;
       const size_t line = out.find(" keystroke 13 0\n");
       const size_t start = out.rfind('\n', line) + 1;
       out.erase(start, out.find('\n', start) + 1 - start);
       *refresh = 70;
       return out;
     }},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedRecording : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecording, StopsAtTheFirstCheckThatDiffersWithStatus2) {
  TempDir dir;
  e2e::copy_data(dir);
  ASSERT_EQ(record_named_game(dir).status, 0);
  long refresh = -1;
  const std::string damaged = GetParam().apply(e2e::read_file(dir.file("game.rec")), &refresh);
  e2e::write_file(dir.file("damaged.rec"), damaged);
  const e2e::Result played = play_back(dir, dir.file("damaged.rec"));
  EXPECT_EQ(played.status, 2) << played.err;
  EXPECT_NE(played.err.find("damaged.rec: the game no longer shows what was recorded: refresh " +
                            std::to_string(refresh) + " differs"),
            std::string::npos)
      << played.err;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRecording, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Six seconds of a game: New Game, the READY box answered, some play.
const std::string kShortGame = "30 key Return\n160 down Up\n400 up Up\n420 key Up\n500 mouse 20 0\n560 quit\n";

class WindowPlayback : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<std::string> env = {"VORTELIX_RECORD=" + dir_.file("game.rec")};
    for (const std::string& o : outputs(dir_, "1")) env.push_back(o);
    ASSERT_EQ(e2e::play(dir_, kShortGame, 11, env).status, 0);
  }

  // Watches the recording in the window while `meddle` gives live input.
  e2e::Result watch(const std::function<void()>& meddle) {
    return e2e::run(dir_, window_env("VORTELIX_SCRIPT=" + dir_.file("game.rec"), "2"), {}, [&](pid_t) {
      if (find_window()) meddle();
    });
  }

  std::string trace(const std::string& tag) { return e2e::read_file(dir_.file("trace" + tag)); }
};

TEST_F(WindowPlayback, PlaysTheRecordingWhateverThePlayerDoes) {
  const e2e::Result r = watch([&] {
    wait_for([&] { return trace("2").find("\n1 ") != std::string::npos; });
    x_->press("Left");
    x_->click();
    x_->move_by(-30, 0);
    x_->press("p");
    x_->click(3);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(trace("1") == trace("2")) << "the live input changed the game";
  EXPECT_TRUE(e2e::read_file(dir_.file("frames1")) == e2e::read_file(dir_.file("frames2")));
}

TEST_F(WindowPlayback, EscapeEndsIt) {
  const e2e::Result r = watch([&] {
    wait_for([&] { return trace("2").find("# wall") != std::string::npos; });
    x_->press("Escape");
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string watched = trace("2");
  EXPECT_LT(watched.size(), trace("1").size());
  EXPECT_EQ(trace("1").compare(0, watched.size(), watched), 0) << "what was watched is not the recorded game";
}

}  // namespace
