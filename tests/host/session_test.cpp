// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/mouse.h"
#include "kit/random.h"
#include "../scratch.h"

namespace {

// Checks what starting a host session does with its settings: which ones it refuses and with what
// message, what it leaves set in the kit, and how recording and playback change the setup. Tests
// write small scripts into the build folder, start a session on them, then ask the kit for its
// clock, adapter, mouse and random numbers. That state is shared by the whole process, so the
// fixture installs a headless host before each of its tests and resets the kit afterwards. The
// tick count at the end is a plain function and is tested without the fixture.
std::string temp_path(const std::string& name) { return std::string(VORTELIX_BINARY_DIR) + "/session_test_" + name; }

// The stream is a temporary, so the file is flushed and closed before the path is returned. Names
// are fixed and an existing file is overwritten, so each test uses a name of its own.
std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = temp_path(name);
  std::ofstream(path) << text;
  return path;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::install_host(&headless);
    settings.display = host::Display::headless;
  }
  void TearDown() override {
    // The host is taken out of the kit here because it is a member of the fixture and is destroyed
    // soon after. A test's own session is a local and is already gone by now.
    kit::install_host(nullptr);
    kit::reset();
  }

  host::HeadlessHost headless;
  host::Settings settings;
};

TEST_F(SessionTest, HeadlessRunNeedsAScriptThatQuits) {
  host::Session session;
  std::string error;
  EXPECT_FALSE(session.start(settings, &error));
  EXPECT_NE(error.find("VORTELIX_SCRIPT"), std::string::npos) << error;

  // A script that parses but has no quit line is refused too, with a different message. The same
  // session object is started again after its first failure.
  settings.script = write_file("no_quit.txt", "5 key Return\n");
  EXPECT_FALSE(session.start(settings, &error));
  EXPECT_NE(error.find("quit"), std::string::npos) << error;
}

TEST_F(SessionTest, WindowRunNeedsNoScript) {
  settings.display = host::Display::window;
  host::Session session;
  std::string error;
  EXPECT_TRUE(session.start(settings, &error)) << error;
}

TEST_F(SessionTest, BadScriptIsReportedWithFileAndLineBeforeAnythingRuns) {
  settings.script = write_file("bad.txt", "1 key a\n2 key Nope\n3 quit\n");
  settings.frames = temp_path("bad_frames.log");
  // A log left by an earlier run would make the last check fail, so it is removed first. That
  // check shows the script is parsed before the frames log is created.
  std::remove(settings.frames.c_str());
  host::Session session;
  std::string error;
  EXPECT_FALSE(session.start(settings, &error));
  EXPECT_EQ(error, settings.script + ": line 2: unknown key name \"Nope\"");
  EXPECT_FALSE(std::ifstream(settings.frames).good());
}

TEST_F(SessionTest, UncreatableFramesLogIsAnError) {
  settings.script = write_file("quit_frames.txt", "3 quit\n");
  test::ScratchDir dir;
  settings.frames = dir.uncreatable("frames.log");
  host::Session session;
  std::string error;
  EXPECT_FALSE(session.start(settings, &error));
  // Only the start of the message is compared: rfind from position 0 matches nowhere but at the
  // beginning. What follows the path is left open.
  EXPECT_EQ(error.rfind(settings.frames + ": ", 0), 0u) << error;
}

TEST_F(SessionTest, PreparesTheKitFromTheSettings) {
  settings.script = write_file("quit3.txt", "3 quit\n");
  settings.seed = 77;
  settings.clock = 1000;
  settings.mouse = false;
  settings.adapter = kit::Adapter::ega;
  // A quit request is left pending on purpose: start() must clear it, or the new run would end at
  // once.
  kit::request_quit();
  host::Session session;
  std::string error;
  ASSERT_TRUE(session.start(settings, &error)) << error;
  EXPECT_TRUE(session.seed_given());
  EXPECT_FALSE(kit::quit_requested());
  EXPECT_EQ(kit::adapter(), kit::Adapter::ega);
  EXPECT_EQ(fg_getclock(), 1000);
  EXPECT_EQ(fg_mouseini(), -1);
  // The first number drawn after start() must equal the first one after srand(77). This holds only
  // if start() seeded the generator with 77 and drew nothing from it.
  const int first = kit::rand();
  kit::srand(77);
  EXPECT_EQ(kit::rand(), first);
  // The wait asks for 100 refreshes, but the script quits at refresh 3, so the exception comes out
  // of the wait and the count stands at 3.
  EXPECT_THROW(fg_waitfor(100), kit::QuitRequested);
  EXPECT_EQ(kit::current_refresh(), 3);
}

TEST_F(SessionTest, HeadlessClockStartsAtMidnightAndSeedIsLeftToTheProgram) {
  settings.script = write_file("quit_midnight.txt", "3 quit\n");
  host::Session session;
  std::string error;
  ASSERT_TRUE(session.start(settings, &error)) << error;
  EXPECT_FALSE(session.seed_given());
  EXPECT_EQ(fg_getclock(), 0);
}

TEST_F(SessionTest, ARecordingWhoseFileCannotBeMadeStopsTheStart) {
  settings.script = write_file("quit_record.txt", "3 quit\n");
  settings.record = temp_path("no_such_folder/game.rec");
  host::Session session;
  std::string error;
  EXPECT_FALSE(session.start(settings, &error));
  EXPECT_EQ(error, settings.record + ": cannot create the recording (No such file or directory)");
}

// A recording is set up as the run it keeps, whatever the settings say, and
// the game is given its table.
TEST_F(SessionTest, APlaybackTakesItsSetupFromTheRecording) {
  settings.seed = 1;
  settings.clock = 5;
  settings.adapter = kit::Adapter::vga;
  settings.args = {"-vga"};
  // A recording is given in the same setting as a script. In the file the second argument reads
  // x\x20y, an escaped blank that keeps "x y" one argument where a bare blank would split it.
  // Seed, clock, adapter and arguments all differ from the settings above, so each check shows
  // which side won.
  settings.script = write_file("playback.rec",
                               "seed 77\nclock 1000\nadapter cga\nargs -cga x\\x20y\n"
                               "0@0 mouse-available off\n0@1 table contents 00100Who\n9 quit\n");
  host::Session session;
  std::string error;
  ASSERT_TRUE(session.start(settings, &error)) << error;
  EXPECT_EQ(session.seed(), std::optional<unsigned>(77));
  EXPECT_EQ(session.args(), (std::vector<std::string>{"-cga", "x y"}));
  EXPECT_EQ(kit::adapter(), kit::Adapter::cga);
  EXPECT_EQ(fg_getclock(), 1000);
  EXPECT_EQ(fg_mouseini(), -1);
  // The hosts' input is shut out.
  kit::set_mouse_available(true);
  EXPECT_EQ(fg_mouseini(), -1);
}

TEST_F(SessionTest, ARecordingChoosesTheSeedTheProgramWouldHave) {
  settings.script = write_file("quit_seed.txt", "3 quit\n");
  settings.record = temp_path("seed.rec");
  host::Session session;
  std::string error;
  ASSERT_TRUE(session.start(settings, &error)) << error;
  // No seed was set, yet a recording needs one to be repeatable, so the session must have picked
  // it itself, within 16 bits.
  ASSERT_TRUE(session.seed().has_value());
  EXPECT_LE(*session.seed(), 0xFFFFu);
  // The recording is finished before it is read back, so that the header looked for below is in
  // the file.
  ASSERT_TRUE(session.finish(nullptr));
  std::ifstream in(settings.record);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\nseed " + std::to_string(*session.seed()) + "\nclock 0\nadapter vga\nargs\n"),
            std::string::npos)
      << text;
  std::remove(settings.record.c_str());
}

// 18.2 ticks a second, and the day's last tick ends at midnight.
TEST(TicksOfDay, CountTheTimersTicksSinceMidnight) {
  constexpr int64_t kSecond = 1'000'000'000;
  // The hour shows that the rate is slightly above 18.2: 3600 x 18.2 would be 65520, not 65543.
  // One second holds 18 whole ticks and part of another, so both sides of its boundary give 18.
  // Ten milliseconds before midnight the count is at its highest, 1573039, and in the day's last
  // nanosecond it is expected to be back at 0.
  const struct {
    int64_t ns;
    long ticks;
  } cases[] = {
      {0, 0},
      {kSecond - 1, 18},
      {kSecond, 18},
      {3600 * kSecond, 65543},
      {43200 * kSecond, 786520},
      {86399 * kSecond + 900'000'000, 1573038},
      {86399 * kSecond + 990'000'000, 1573039},
      {86400 * kSecond - 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(host::ticks_of_day(c.ns), c.ticks) << c.ns;
}

}  // namespace
