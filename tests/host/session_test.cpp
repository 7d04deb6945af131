#include "host/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/headless/headless_host.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/mouse.h"
#include "kit/random.h"

namespace {

std::string temp_path(const std::string& name) { return std::string(VORTELIX_BINARY_DIR) + "/session_test_" + name; }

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
  std::remove(settings.frames.c_str());
  host::Session session;
  std::string error;
  EXPECT_FALSE(session.start(settings, &error));
  EXPECT_EQ(error, settings.script + ": line 2: unknown key name \"Nope\"");
  EXPECT_FALSE(std::ifstream(settings.frames).good());
}

TEST_F(SessionTest, UncreatableFramesLogIsAnError) {
  settings.script = write_file("quit_frames.txt", "3 quit\n");
  settings.frames = "/nonexistent/frames.log";
  host::Session session;
  std::string error;
  EXPECT_FALSE(session.start(settings, &error));
  EXPECT_EQ(error.rfind("/nonexistent/frames.log: ", 0), 0u) << error;
}

TEST_F(SessionTest, PreparesTheKitFromTheSettings) {
  settings.script = write_file("quit3.txt", "3 quit\n");
  settings.seed = 77;
  settings.clock = 1000;
  settings.mouse = false;
  settings.adapter = kit::Adapter::ega;
  kit::request_quit();
  host::Session session;
  std::string error;
  ASSERT_TRUE(session.start(settings, &error)) << error;
  EXPECT_TRUE(session.seed_given());
  EXPECT_FALSE(kit::quit_requested());
  EXPECT_EQ(kit::adapter(), kit::Adapter::ega);
  EXPECT_EQ(fg_getclock(), 1000);
  EXPECT_EQ(fg_mouseini(), -1);
  const int first = kit::rand();
  kit::srand(77);
  EXPECT_EQ(kit::rand(), first);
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

TEST(TicksOfDay, LieWithinOneDay) {
  const long ticks = host::ticks_of_day_now();
  EXPECT_GE(ticks, 0);
  EXPECT_LT(ticks, kit::kTicksPerDay);
}

}  // namespace
