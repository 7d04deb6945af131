// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/usage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every variable the settings read, found in their source, so that a new
// one cannot be left out of the usage.
std::set<std::string> variables_read_by_the_settings() {
  // VORTELIX_SOURCE_DIR has to come from the build, as a string literal. If the file cannot be
  // opened, the text and so the set are empty.
  std::ifstream in(std::string(VORTELIX_SOURCE_DIR) + "/src/host/settings.cpp");
  std::stringstream source;
  source << in.rdbuf();
  const std::string text = source.str();
  std::set<std::string> names;
  // The quotes are part of the pattern, so a name counts only where it fills a whole string
  // literal; group 1 then leaves them out.
  const std::regex name("\"(VORTELIX_[A-Z_]+)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

TEST(Usage, NamesEverySettingOnItsOwnLine) {
  const std::set<std::string> names = variables_read_by_the_settings();
  // Without a least number, an unreadable source would give no names and the loop below would pass
  // having checked nothing.
  ASSERT_GE(names.size(), 13u);
  const std::string usage = host::usage_text();
  // The line break and two spaces before the name make it start a line; the space after it keeps a
  // longer name from passing for a shorter one it begins with.
  for (const std::string& name : names) EXPECT_NE(usage.find("\n  " + name + " "), std::string::npos) << name;
}

TEST(Usage, NamesTheSwitchesAndTheWindowKeys) {
  const std::string usage = host::usage_text();
  for (const char* text : {"/CGA", "/EGA", "/VGA", "--play FILE", "F11, Alt+Enter", "Ctrl+F10", "F12"}) {
    EXPECT_NE(usage.find(text), std::string::npos) << text;
  }
}

// "--play FILE" is the program's; the rest of the command line is the
// game's.
TEST(Usage, PlayTakesTheFileThatFollowsIt) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> file;
    std::vector<std::string> left;
  };
  // In the second case the first --play takes whatever follows, here another --play, as its file;
  // "/CGA" and "x" are left in their order.
  const Case cases[] = {
      {{"--play", "game.vxrec"}, "game.vxrec", {}},
      {{"/CGA", "--play", "--play", "x"}, "--play", {"/CGA", "x"}},
      {{"-vga", "game.vxrec"}, std::nullopt, {"-vga", "game.vxrec"}},
      {{}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    std::optional<std::string> file;
    std::string error;
    EXPECT_TRUE(host::take_play_argument(&args, &file, &error)) << error;
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(args, c.left);
  }
  // A --play at the end has no file to take, so the call fails and gives its message.
  std::vector<std::string> args = {"-vga", "--play"};
  std::optional<std::string> file;
  std::string error;
  EXPECT_FALSE(host::take_play_argument(&args, &file, &error));
  EXPECT_EQ(error, "--play needs the recording to watch: vortelix --play FILE");
}

TEST(Usage, FitsAnEightyColumnTerminal) {
  std::istringstream in(host::usage_text());
  std::string line;
  while (std::getline(in, line)) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
