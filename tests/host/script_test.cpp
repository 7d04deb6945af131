// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../scratch.h"
#include "script_fixture.h"

namespace {

using script_fixture::actions_of;
using script_fixture::parse;

// Only a regular file has an end: the others are refused before a byte is
// read, so a pipe with no writer keeps nothing waiting.
TEST(ScriptParse, OnlyARegularFileIsAScript) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/vortelix-script-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir, fifo, std::string("/dev/zero")}) {
    host::Script script;
    std::string error;
    EXPECT_FALSE(host::load_script(path, &script, &error));
    EXPECT_EQ(error, path + ": the script must be a regular file");
  }
  // The pipe goes first, since rmdir removes only an empty directory.
  std::remove(fifo.c_str());
  rmdir(dir.c_str());
}

TEST(ScriptParse, MissingFileIsAnErrorNamingIt) {
  test::ScratchDir dir;
  const std::string missing = dir.file("run.txt");
  host::Script script;
  std::string error;
  EXPECT_FALSE(host::load_script(missing, &script, &error));
  EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
}

// A kill while a recording is written may leave part of its last line; the
// recording is played up to the last whole line. A hand-written script may
// end without a line break.
TEST(ScriptWatch, AnUnfinishedLastLineOfARecordingIsLeftOut) {
  const std::string recording = "0@0 table missing\n5@3 mouse 1 0\n1186@400 mouse 2 0\n";
  for (const char* cut : {"118", "1190@4", "1190@401 mou", "1190@401 mouse 3"}) {
    for (const host::ScriptMode mode : {host::ScriptMode::full, host::ScriptMode::watch}) {
      host::Script script;
      std::string error;
      ASSERT_TRUE(parse(recording + cut, &script, &error, mode)) << cut << ": " << error;
      const std::vector<host::Action> actions = actions_of(script);
      ASSERT_EQ(actions.size(), 2u) << cut;
      EXPECT_EQ(actions[1].dx, 2) << cut;
      EXPECT_EQ(script.last_refresh, std::optional<int64_t>(1186)) << cut;
    }
  }
  host::Script script;
  std::string error;
  ASSERT_TRUE(parse("5 key a\n9 quit", &script, &error)) << error;
  EXPECT_EQ(actions_of(script).size(), 2u);
  EXPECT_TRUE(script.has_quit);
  EXPECT_FALSE(parse("5 mouse 1 0\n9 mou", &script, &error));
}

// Watching follows a link to a recording, as any reader of files does; what
// it refuses is a file without an end.
TEST(ScriptWatch, ALinkToARecordingIsWatchedAndADeviceIsNot) {
  char pattern[] = "/tmp/vortelix-script-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  {
    std::FILE* out = std::fopen((dir + "/game.vxrec").c_str(), "w");
    std::fputs("0@0 table missing\n9@9 quit\n", out);
    std::fclose(out);
  }
  ASSERT_EQ(symlink("game.vxrec", (dir + "/link.vxrec").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.vxrec").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo.vxrec").c_str(), 0600), 0);
  host::Script script;
  std::string error;
  EXPECT_TRUE(host::load_script(dir + "/link.vxrec", &script, &error, host::ScriptMode::watch)) << error;
  EXPECT_TRUE(script.has_quit);
  for (const char* name : {"/zero.vxrec", "/fifo.vxrec", ""}) {
    EXPECT_FALSE(host::load_script(dir + name, &script, &error, host::ScriptMode::watch));
    EXPECT_EQ(error, dir + name + ": the recording must be a regular file");
  }
  for (const char* name : {"/game.vxrec", "/link.vxrec", "/zero.vxrec", "/fifo.vxrec"}) {
    std::remove((dir + name).c_str());
  }
  rmdir(pattern);
}

}  // namespace
