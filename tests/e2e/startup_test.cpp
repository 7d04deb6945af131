// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up and its failures, as a player starting the program sees them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e.h"

namespace {

using e2e::TempDir;

// Ten rows of five zeros followed by a name. The comparison is on whole rows, so the spaces before
// a name count: "00000  written" holds two.
std::vector<std::string> default_table() {
  return {"00000VORTELIX", "00000 was",  "00000  written", "00000   by", "00000    its",
          "00000     authors", "00000----------", "00000Free", "00000 to", "00000  play"};
}

// Cuts the text at each newline and drops one carriage return before it, so "a\r\n" and "a\n" both
// give "a". Empty lines are kept as empty rows.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      // The empty check comes first because back() on an empty string is undefined, and a blank
      // line gets here with nothing collected.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Text after the last newline is dropped: a table whose tenth row lacks its line end comes back
  // as nine rows and fails the comparison.
  return lines;
}

class MissingFile : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingFile, EndsWithItsNameAndStatus10LeavingTheDefaultTable) {
  TempDir dir;
  e2e::copy_data(dir, {GetParam()});
  e2e::write_file(dir.file("script.txt"), "200 quit\n");
  const e2e::Result r = e2e::run(dir, {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + dir.file("script.txt")}, {},
                                 nullptr, e2e::lone_copy_of_game(dir));
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.out, std::string("Can't open ") + GetParam() + " file.\n\n");
  // Without its data the folder is not the game's: the table is beside the
  // program.
  EXPECT_FALSE(e2e::exists(dir.file("scores.dat")));
  EXPECT_EQ(lines_of(e2e::read_file(dir.file("bin/scores.dat"))), default_table());
}

INSTANTIATE_TEST_SUITE_P(DataFiles, MissingFile, ::testing::Values("brick4.dat", "brick1.dat", "brick2.dat"));

class DataFileIsAFolder : public ::testing::TestWithParam<const char*> {};

// A folder takes the data file's name. The game is not run as a lone copy here, so the test also
// shows that such a folder is not passed over for the data beside the program.
TEST_P(DataFileIsAFolder, EndsLikeAMissingOne) {
  TempDir dir;
  e2e::copy_data(dir, {GetParam()});
  e2e::fs::create_directory(dir.file(GetParam()));
  const e2e::Result r = e2e::play(dir, "200 quit\n", 1);
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.out, std::string("Can't open ") + GetParam() + " file.\n\n");
}

INSTANTIATE_TEST_SUITE_P(DataFiles, DataFileIsAFolder, ::testing::Values("brick4.dat", "brick1.dat", "brick2.dat"));

struct OddData {
  const char* name;
  const char* kind;  // "fifo", "zero" (a link to /dev/zero) or "huge"
};

void PrintTo(const OddData& d, std::ostream* os) { *os << d.name << " " << d.kind; }

class OddDataFile : public ::testing::TestWithParam<OddData> {};

// A data file that never ends or never comes is taken for none: the game
// neither waits for a writer nor reads for ever, and says which file it
// could not open, as for a missing one. The copy beside the program does
// not stand in for it.
TEST_P(OddDataFile, EndsLikeAMissingOne) {
  const OddData& d = GetParam();
  TempDir dir;
  e2e::copy_data(dir, {d.name});
  const std::string path = dir.file(d.name);
  const std::string kind = d.kind;
  if (kind == "fifo") {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  } else if (kind == "zero") {
    ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
  } else {
    e2e::write_file(path, "");
    ASSERT_EQ(truncate(path.c_str(), 64 * 1024 * 1024), 0);
  }
  const e2e::Result r = e2e::play(dir, "200 quit\n", 1);
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.out, std::string("Can't open ") + d.name + " file.\n\n");
}

INSTANTIATE_TEST_SUITE_P(DataFiles, OddDataFile,
                         ::testing::Values(OddData{"brick1.dat", "fifo"}, OddData{"brick1.dat", "zero"},
                                           OddData{"brick1.dat", "huge"}, OddData{"brick2.dat", "fifo"},
                                           OddData{"brick2.dat", "zero"}, OddData{"brick2.dat", "huge"},
                                           OddData{"brick4.dat", "fifo"}, OddData{"brick4.dat", "zero"},
                                           OddData{"brick4.dat", "huge"}),
                         [](const ::testing::TestParamInfo<OddData>& info) {
                           return std::string(info.param.name).substr(0, 6) + "_" + info.param.kind;
                         });

// The table goes with the data, beside the program, and never into the
// folder the game was started from.
TEST(Startup, StartedInAFolderWithoutDataTheGameReadsTheDataBesideIt) {
  TempDir dir;
  const std::string program = e2e::lone_copy_of_game(dir);
  for (const char* name : {"brick1.dat", "brick2.dat", "brick4.dat"}) {
    e2e::fs::copy_file(e2e::fs::path(VORTELIX_BINARY_DIR) / name, dir.file(std::string("bin/") + name));
  }
  e2e::write_file(dir.file("script.txt"), "200 shot menu.png\n201 quit\n");
  const e2e::Result r = e2e::run(dir, {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + dir.file("script.txt")}, {},
                                 nullptr, program);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(e2e::exists(dir.file("menu.png")));
  EXPECT_FALSE(e2e::exists(dir.file("scores.dat")));
  EXPECT_EQ(lines_of(e2e::read_file(dir.file("bin/scores.dat"))), default_table());
}

// Answered before anything else: no window, no settings read, no table.
TEST(Startup, HelpAndVersionAreAnsweredWithStatus0) {
  // When both switches are given, the first one is answered: "--version" before "--help" prints
  // the version.
  const struct {
    std::vector<std::string> args;
    const char* begins;
  } cases[] = {
      {{"--help"}, "Usage: vortelix [/CGA | /EGA | /VGA]\n"},
      {{"/VGA", "--version"}, "vortelix 1.0.0\n"},
      {{"--version", "--help"}, "vortelix 1.0.0\n"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so a table left by one run cannot fail the next.
    TempDir dir;
    const e2e::Result r = e2e::run(dir, {"VORTELIX_DISPLAY=nonsense"}, c.args);
    EXPECT_EQ(r.status, 0) << c.args.back();
    // rfind from position 0 can match only at the very start, which makes this a "begins with"
    // check; the usage text may go on after its first line.
    EXPECT_EQ(r.out.rfind(c.begins, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(e2e::exists(dir.file("scores.dat")));
  }
}

// The host's reason comes first, then the game ends as it does without an adaptor.
TEST(Startup, WithoutADisplayTheWindowSaysWhatToSetAndTheGameEndsWithStatus10) {
  TempDir dir;
  e2e::copy_data(dir);
  // The empty values keep the run off a desktop the tests may have been started from. No script is
  // needed, as the game never gets as far as playing.
  const e2e::Result r = e2e::run(dir, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.err,
            "vortelix: no window: no display: set DISPLAY or WAYLAND_DISPLAY, or use VORTELIX_DISPLAY=headless\n");
  EXPECT_EQ(r.out, "You do not have the required graphic adaptor for this program.\n\n");
}

// SDL falls back to a driver that shows nothing; the player must learn that
// the display they set is the one that failed.
TEST(Startup, ADisplayThatCannotBeOpenedIsNamed) {
#ifndef VORTELIX_HAVE_SDL
  GTEST_SKIP() << "this build has no window";
#endif
  const char* display = ":4711";
  if (e2e::exists("/tmp/.X11-unix/X4711")) GTEST_SKIP() << "an X server listens on " << display;
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result r =
      e2e::run(dir, {std::string("DISPLAY=") + display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(r.status, 10);
  EXPECT_NE(r.err.find("vortelix: no window: no display: DISPLAY=:4711 could not be opened"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "You do not have the required graphic adaptor for this program.\n\n");
}

TEST(Startup, WithoutAnAdaptorEndsWithTheAdaptorMessage) {
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result r = e2e::play(dir, "200 quit\n", 1, {"VORTELIX_ADAPTER=none"});
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.out, "You do not have the required graphic adaptor for this program.\n\n");
}

TEST(Startup, AHeadlessRunWithoutAScriptNeverStarts) {
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result r = e2e::run(dir, {"VORTELIX_DISPLAY=headless"});
  // Status 2 marks a run refused for its set-up, apart from the 10 with which the game itself
  // gives up.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("VORTELIX_SCRIPT"), std::string::npos);
  EXPECT_FALSE(e2e::exists(dir.file("scores.dat")));
  EXPECT_EQ(r.out, "");
}

// Each is refused before anything of the game runs: no table is written.
TEST(Startup, AScriptThatIsNoRegularFileOrHasAnOverlongLineNeverStarts) {
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("long.txt"), "10 key Return\n" + std::string(5000, '#') + "\n20 quit\n");
  // A pipe nobody writes would keep the program waiting.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"/dev/zero", "vortelix: /dev/zero: the script must be a regular file\n"},
      {dir.path(), "vortelix: " + dir.path() + ": the script must be a regular file\n"},
      {dir.file("fifo"), "vortelix: " + dir.file("fifo") + ": the script must be a regular file\n"},
      {dir.file("long.txt"), "vortelix: " + dir.file("long.txt") + ": line 2: the line is longer than 4096 characters\n"},
  };
  // The cases share one folder: a table written by any of them would also fail those after it.
  for (const auto& c : cases) {
    const e2e::Result r = e2e::run(dir, {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + c.script});
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(e2e::exists(dir.file("scores.dat"))) << c.script;
  }
}

TEST(Startup, AShotThatCannotBeWrittenIsReportedWithItsNameEscaped) {
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result r = e2e::play(dir, "50 shot no\x1b[2Jfolder/x.png\n60 quit\n", 1);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.rfind("vortelix: no\\x1b[2Jfolder/x.png: cannot write the picture", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
}

// A shot makes a new file only: one over a file that is there leaves it
// whole, says so, and ends the run with status 3.
TEST(Startup, AShotOverAnExistingFileLeavesItAndEndsWithStatus3) {
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("notes.txt"), "my notes\n");
  const e2e::Result r = e2e::play(dir, "50 shot notes.txt\n51 shot new.png\n60 quit\n", 1);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "vortelix: notes.txt: cannot write the picture (File exists)\n");
  EXPECT_EQ(e2e::read_file(dir.file("notes.txt")), "my notes\n");
  EXPECT_TRUE(e2e::exists(dir.file("new.png")));
}

TEST(Startup, AScriptedQuitEndsNormally) {
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result r = e2e::play(dir, "200 quit\n", 1);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

// The adapter goes in through VORTELIX_ADAPTER and the arguments in their order; mode is the
// number expected in the trace.
struct SwitchCase {
  std::string adapter;
  std::vector<std::string> args;
  int mode;
};

class Switches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, SelectTheMode) {
  const SwitchCase& c = GetParam();
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result r = e2e::play(dir, "100 quit\n", 1, {"VORTELIX_ADAPTER=" + c.adapter}, c.args);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> events = e2e::events(e2e::read_trace(dir.file("trace.txt")));
  // An assertion, not an expectation, because front() on an empty list is undefined. The mode must
  // be the first event of all, so no other mode may be set before it.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "mode " + std::to_string(c.mode));
}

// An ignored argument leaves the earlier choice standing: "/CGA" and then "/VGA" with trailing
// spaces stays at 4, while "/VGA" on an ega adapter falls back to that adapter's own 13.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Switches,
    ::testing::Values(SwitchCase{"vga", {}, 19},                     // the best mode
                      SwitchCase{"vga", {"/EGA"}, 13},
                      SwitchCase{"vga", {"/Ega"}, 13},               // in any case
                      SwitchCase{"vga", {"-vga"}, 19},               // and with '-'
                      SwitchCase{"vga", {"/cga"}, 4},
                      SwitchCase{"vga", {"/CGA", "/VGA"}, 19},       // the last one wins
                      SwitchCase{"vga", {"/VGA", "/CGA"}, 4},
                      SwitchCase{"vga", {"/CGAX", "CGA", "/C"}, 19},  // near misses are ignored
                      // arguments of any length are ignored, however long
                      SwitchCase{"vga", {std::string(65541, 'A'), "/CGA", std::string(32768, '-')}, 4},
                      SwitchCase{"vga", {"/CGA", "/VGA" + std::string(65537, ' ')}, 4},
                      SwitchCase{"ega", {}, 13},
                      SwitchCase{"ega", {"/VGA"}, 13},               // a mode the adapter lacks is ignored
                      SwitchCase{"cga", {"/EGA"}, 4}));

// Checks both ways: every pixel must be one of the four colours, and each of the four must turn up
// somewhere in the menu.
TEST(Startup, CgaShowsTheFourColoursOfItsPalette) {
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result r = e2e::play(dir, "150 shot menu.png\n151 quit\n", 1, {}, {"/cga"});
  ASSERT_EQ(r.status, 0);
  const e2e::Image shot = e2e::read_png(dir.file("menu.png"));
  ASSERT_EQ(shot.width, 320);
  std::vector<kit::Rgb> allowed;
  for (int v = 0; v < 4; ++v) allowed.push_back(kit::palette::cga(2, 0, v));
  std::vector<bool> seen(4, false);
  for (const kit::Rgb& p : shot.pixels) {
    bool found = false;
    for (int v = 0; v < 4; ++v) {
      if (e2e::same(p, allowed[v])) {
        seen[v] = true;
        found = true;
      }
    }
    // Stops at the first stray pixel instead of reporting thousands; int() prints the channels as
    // numbers.
    ASSERT_TRUE(found) << int(p.r) << "," << int(p.g) << "," << int(p.b);
  }
  EXPECT_EQ(seen, std::vector<bool>(4, true));
}

// The parameter is script text put in front of the closing lines, so each value has to end with a
// newline.
class LeavingTheMainMenu : public ::testing::TestWithParam<const char*> {};

TEST_P(LeavingTheMainMenu, EndsTheProgramNormally) {
  TempDir dir;
  e2e::copy_data(dir);
  // A shot long after the input is never taken: the program has ended.
  const e2e::Result r = e2e::play(dir, std::string(GetParam()) + "2000 shot late.png\n2001 quit\n", 1);
  // Status 0 alone proves little, since the quit at 2001 would give it too. Only the missing
  // late.png shows that the input itself ended the program.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(e2e::exists(dir.file("late.png")));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheMainMenu,
                         ::testing::Values("100 key Escape\n",                            // Esc
                                           "100 key e\n150 key Return\n",                // "Exit to DOS"
                                           "100 button right down\n103 button right up\n"));  // as Esc

}  // namespace
