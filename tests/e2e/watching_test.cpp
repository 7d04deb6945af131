// SPDX-License-Identifier: GPL-2.0-or-later
// Watching a recording with --play: a file that holds anything but a
// recording is refused before the game shows or writes anything, and a
// recording, whole or cut short by a kill, plays as it was played.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e.h"
#include "xsession.h"

namespace {

using e2e::TempDir;

// The tests run the game as a separate process in a temporary folder and judge it by its exit
// status, its error text and the files it leaves. For refusals, a table supplies functions that
// put one unfit file in the folder, and a shared test body hands that file to --play. The playback
// tests need two runs in order, one that writes a recording and one that watches it, with the
// score table or the recording read in between. A log that is absent counts as evidence too.
const std::string kNotes = "my notes\n";

// A headless --play of `file` with a frames log, in `dir`.
e2e::Result watch(const TempDir& dir, const std::string& file, std::vector<std::string> env = {}) {
  env.push_back("VORTELIX_DISPLAY=headless");
  // The log doubles as a witness: the refusal tests take its absence to mean that no frame was
  // shown.
  env.push_back("VORTELIX_FRAMES=" + dir.file("frames"));
  return e2e::run(dir, env, {"--play", file});
}

// A case holds a function and not a path, because the file can be made only once the test has its
// own folder.
struct Hostile {
  const char* name;
  // Makes the file in `dir`, returns its path; empty: cannot be made here.
  std::function<std::string(const TempDir&)> make;
  // Compared as the start of the message only, so the text here may stop before the message does.
  const char* problem;  // what the message says after the file's name
};

std::string written(const TempDir& dir, const std::string& text) {
  e2e::write_file(dir.file("evil.vxrec"), text);
  return dir.file("evil.vxrec");
}

const Hostile kHostile[] = {
    {"shot_over_a_file",
     [](const TempDir& dir) { return written(dir, "0@0 table missing\n0 shot notes.txt\n1 quit\n"); },
     "line 2: a recording holds no \"shot\" lines"},
    {"unknown_action",
     [](const TempDir& dir) { return written(dir, "0@0 table missing\n5@5 mouse 1 0\n7@7 erase notes.txt\n"); },
     "line 3: a recording holds no \"erase\" lines"},
    {"typed_keys", [](const TempDir& dir) { return written(dir, "# VORTELIX recording\n10 type ACE\n"); },
     "line 2: a recording holds no \"type\" lines"},
    {"link_to_a_device",
     [](const TempDir& dir) {
       // The message expected names the link, not the device it leads to.
       symlink("/dev/full", dir.file("full.vxrec").c_str());
       return dir.file("full.vxrec");
     },
     "the recording must be a regular file"},
    {"copy_of_a_device",
     [](const TempDir& dir) {
       // On Linux, major 1 and minor 7 are /dev/full: the same device as in the case above, but as
       // a node of its own. When mknod fails, the empty path makes the test skip.
       const bool made = mknod(dir.file("full.vxrec").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
       return made ? dir.file("full.vxrec") : std::string();
     },
     "the recording must be a regular file"},
    {"pipe",
     [](const TempDir& dir) {
       // Nobody writes to this pipe, so a plain blocking open for reading would hang instead of
       // failing.
       mkfifo(dir.file("pipe.vxrec").c_str(), 0600);
       return dir.file("pipe.vxrec");
     },
     "the recording must be a regular file"},
    {"folder",
     [](const TempDir& dir) {
       std::filesystem::create_directory(dir.file("folder.vxrec"));
       return dir.file("folder.vxrec");
     },
     "the recording must be a regular file"},
};

// GoogleTest finds this by argument type; without it a failure would print the struct's raw bytes.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostileRecording : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileRecording, IsRefusedWithStatus2BeforeAnythingIsShownOrWritten) {
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("notes.txt"), kNotes);
  const std::string file = GetParam().make(dir);
  if (file.empty()) GTEST_SKIP() << "cannot make the file here (mknod needs root)";
  // Recording is switched on as well, so that a run which got past the refusal could betray itself
  // by creating new.vxrec.
  const e2e::Result r = watch(dir, file, {"VORTELIX_RECORD=" + dir.file("new.vxrec")});
  EXPECT_EQ(r.status, 2) << r.err;
  // rfind with position 0 matches only at the very start, so this is a "starts with" test.
  EXPECT_EQ(r.err.rfind("vortelix: " + file + ": " + GetParam().problem, 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(e2e::exists(dir.file("frames"))) << "the game showed something";
  EXPECT_FALSE(e2e::exists(dir.file("new.vxrec")));
  EXPECT_EQ(e2e::read_file(dir.file("notes.txt")), kNotes);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, HostileRecording, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// In a window as headless: the file is refused before the window opens.
TEST(Watching, ARefusedRecordingOpensNoWindow) {
#ifndef VORTELIX_HAVE_SDL
  // GTEST_SKIP returns from the test, so nothing below runs in such a build.
  GTEST_SKIP() << "this build has no window";
#endif
  TempDir dir;
  e2e::copy_data(dir);
  std::filesystem::create_directories(dir.file("home"));
  e2e::XSession x(dir.file("home"));
  ASSERT_TRUE(x.ready()) << "Xvfb, openbox and xprop are needed (scripts/deps installs them)";
  const std::string file = written(dir, "0@0 table missing\n0 shot notes.txt\n1 quit\n");
  std::vector<std::string> env = x.environment();
  env.push_back("VORTELIX_AUDIO=off");
  env.push_back("VORTELIX_FRAMES=" + dir.file("frames"));
  // Not watch(), which would ask for the headless display.
  const e2e::Result r = e2e::run(dir, env, {"--play", file});
  EXPECT_EQ(r.status, 2) << r.err;
  // The whole message is compared here, including the ending that the table's cases leave open.
  EXPECT_EQ(r.err, "vortelix: " + file +
                       ": line 2: a recording holds no \"shot\" lines: this file is not a recording to watch\n");
  EXPECT_FALSE(e2e::exists(dir.file("frames")));
  // This test never makes notes.txt, so its presence would mean the shot was taken.
  EXPECT_FALSE(e2e::exists(dir.file("notes.txt")));
}

// What a script would do is a script's still: its shots are no recording's.
TEST(Watching, TheSameFileRunsAsAScriptOnlyThroughTheScriptSetting) {
  TempDir dir;
  e2e::copy_data(dir);
  const std::string file = written(dir, "0@0 table missing\n5 shot shot.png\n10 quit\n");
  // The refusal has to be checked before the script run, which creates the same shot.png.
  EXPECT_EQ(watch(dir, file).status, 2);
  EXPECT_FALSE(e2e::exists(dir.file("shot.png")));
  const e2e::Result r = e2e::run(dir, {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(e2e::exists(dir.file("shot.png")));
}

TEST(Watching, NeedsTheFileToWatch) {
  TempDir dir;
  // "-vga" goes first so that --play is the last argument, with nothing after it to take as a
  // file.
  const e2e::Result r = e2e::run(dir, {"VORTELIX_DISPLAY=headless"}, {"-vga", "--play"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vortelix: --play needs the recording to watch: vortelix --play FILE\n");
}

// A whole game headless, ended by name entry: "ACE" goes into the table.
const std::string kNamedGame = [] {
  std::string s = "30 key Return\n160 down Up\n400 up Up\n";
  // Twenty presses of Up, at refreshes 420, 470 and so on up to 1370.
  for (int r = 420; r <= 1370; r += 50) s += std::to_string(r) + " key Up\n";
  return s + "2000 type ACE\n2010 key Return\n2100 key Return\n2600 quit\n";
}();

TEST(Watching, ShowsTheRecordedGameAndLeavesTheTableAlone) {
  TempDir dir;
  e2e::copy_data(dir);
  const std::string table = "00500Best\r\n";
  e2e::write_file(dir.file("scores.dat"), table);
  ASSERT_EQ(e2e::play(dir, kNamedGame, 7, {"VORTELIX_RECORD=" + dir.file("game.vxrec")}).status, 0);
  const std::string recorded = e2e::read_file(dir.file("trace.txt"));
  const std::string recording = e2e::read_file(dir.file("game.vxrec"));
  EXPECT_EQ(recording.rfind("# VORTELIX recording: watch it with vortelix --play FILE\n", 0), 0u);
  // The recorded game put "ACE" into the table. Restoring it gives the watched run the same start
  // and lets the last check show that watching writes no score.
  e2e::write_file(dir.file("scores.dat"), table);
  // This run gets neither the script nor the 7 passed above, so the game must come from the
  // recording. Its trace goes to a second file.
  const e2e::Result r = watch(dir, dir.file("game.vxrec"), {"VORTELIX_TRACE=" + dir.file("watched.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Compared as one bool, so a mismatch prints this short message and not two whole traces.
  EXPECT_TRUE(recorded == e2e::read_file(dir.file("watched.txt"))) << "the game watched is not the one recorded";
  EXPECT_EQ(e2e::read_file(dir.file("scores.dat")), table);
}

// A game recorded with forty mouse lines a refresh, killed at a dozen
// moments while its recording grows: whatever each kill left plays back,
// its check values matching the game to the end of what was kept.
TEST(Watching, ARecordingKilledWhileWrittenPlaysAsFarAsItGot) {
  TempDir dir;
  e2e::copy_data(dir);
  std::string script = "30 key Return\n160 key Up\n";
  constexpr int kLast = 20000;
  for (int r = 200; r < kLast; ++r) {
    // Even k moves by -3 and odd k by 3, so the forty moves of a refresh add up to zero while the
    // recording grows quickly.
    for (int k = 0; k < 40; ++k) script += std::to_string(r) + (k % 2 ? " mouse 3 0\n" : " mouse -3 0\n");
  }
  script += std::to_string(kLast) + " quit\n";
  e2e::write_file(dir.file("heavy.txt"), script);
  const std::string recording = dir.file("heavy.vxrec");
  const std::vector<std::string> env = {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + dir.file("heavy.txt"),
                                        "VORTELIX_SEED=3", "VORTELIX_RECORD=" + recording};
  for (int trial = 0; trial < 12; ++trial) {
    // The sizes run from 200000 bytes in trial 0 to 2103000 in trial 11.
    const std::uintmax_t kill_at = 200000 + static_cast<std::uintmax_t>(trial) * 173000;
    e2e::run(dir, env, {}, [&](pid_t game) {
      auto size = [&] {
        std::error_code missing;
        const std::uintmax_t bytes = std::filesystem::file_size(recording, missing);
        // A recording not yet created counts as empty, so the wait goes on.
        return missing ? 0 : bytes;
      };
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // Polls without sleeping, to kill soon after the size is reached. If the deadline passes
      // first, the game is killed all the same and the size check below fails.
      while (size() < kill_at && std::chrono::steady_clock::now() < deadline) {
      }
      // SIGKILL cannot be caught, so the game gets no chance to flush or close the recording.
      kill(game, SIGKILL);
    });
    const std::string left = e2e::read_file(recording);
    ASSERT_GE(left.size(), kill_at) << trial;
    // The script's last line is a quit, so finding one would mean a finished recording, which
    // proves nothing about a cut one.
    ASSERT_EQ(left.find(" quit\n"), std::string::npos) << "the run ended before the kill";
    const e2e::Result r = watch(dir, recording);
    EXPECT_EQ(r.status, 0) << "trial " << trial << ": " << r.err;
    EXPECT_EQ(r.err, "") << trial;
  }
}

}  // namespace
