// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_readers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/script.h"
#include "script_fixture.h"

namespace {

using script_fixture::actions_of;
using script_fixture::parse;
using script_fixture::tables_of;

// The player reads its script a few lines at a time: lines across the
// reader's buffer come out whole, and the table's reads are read apart
// from the actions.
TEST(ScriptReading, LongScriptsComeOutWholeAcrossTheReadersBuffer) {
  std::string text = "0@0 table contents abc\n";
  constexpr int kLines = 30000;
  for (int i = 0; i < kLines; ++i) {
    text += std::to_string(i) + "@" + std::to_string(i) + " mouse " + std::to_string(i % 97) + " -1\n";
    if (i % 1000 == 999) text += std::to_string(i) + "@" + std::to_string(i) + " table missing\n";
  }
  host::Script script;
  std::string error;
  ASSERT_TRUE(parse(text, &script, &error, host::ScriptMode::watch)) << error;
  const std::vector<host::Action> actions = actions_of(script);
  ASSERT_EQ(actions.size(), static_cast<size_t>(kLines));
  for (int i = 0; i < kLines; ++i) {
    ASSERT_EQ(actions[i].refresh, i);
    ASSERT_EQ(actions[i].dx, i % 97) << i;
  }
  const std::vector<host::TableRead> reads = tables_of(script);
  ASSERT_EQ(reads.size(), 1u + kLines / 1000);
  EXPECT_EQ(reads[0].bytes, "abc");
  EXPECT_EQ(reads[1].found, TableFound::missing);
}

// A file changed after it was read whole is played no further than it still
// reads; the player says so and asks the program to quit.
TEST(ScriptReading, AFileChangedWhilePlayedEndsThePlayback) {
  char pattern[] = "/tmp/vortelix-script-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/game.vxrec";
  std::FILE* out = std::fopen(path.c_str(), "w");
  std::fputs("0@0 table missing\n1@1 mouse 1 0\n2@2 mouse 1 0\n9@9 quit\n", out);
  std::fclose(out);
  host::Script script;
  std::string error;
  ASSERT_TRUE(host::load_script(path, &script, &error, host::ScriptMode::watch)) << error;
  out = std::fopen(path.c_str(), "r+");
  std::fseek(out, 32, SEEK_SET);
  std::fputs("2@2 shot x.png", out);
  std::fclose(out);
  host::ActionReader reader(script);
  host::Action action;
  EXPECT_TRUE(reader.next(&action));
  EXPECT_FALSE(reader.next(&action));
  EXPECT_EQ(reader.error(),
            "line 3: a recording holds no \"shot\" lines: this file is not a recording to watch (the file changed "
            "while it was played)");
  std::remove(path.c_str());
  rmdir(pattern);
}

}  // namespace
