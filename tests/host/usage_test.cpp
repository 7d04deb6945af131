/*
 * Checks the usage text against the variable names quoted in the settings' source, a few fixed
 * keys and switches, and a width of 80 characters.
 */
#include "host/usage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Every variable the settings read, found in their source, so that a new
// one cannot be left out of the usage.
std::set<std::string> variables_read_by_the_settings() {
  std::ifstream in(std::string(VORTELIX_SOURCE_DIR) + "/src/host/settings.cpp");
  std::stringstream source;
  source << in.rdbuf();
  const std::string text = source.str();
  std::set<std::string> names;
  // Only names in double quotes count; the group leaves the quotes out, and the set drops repeats.
  const std::regex name("\"(VORTELIX_[A-Z_]+)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

TEST(Usage, NamesEverySettingOnItsOwnLine) {
  const std::set<std::string> names = variables_read_by_the_settings();
  // If the source could not be opened the set would be empty and the loop below would pass without
  // checking anything.
  ASSERT_GE(names.size(), 13u);
  const std::string usage = host::usage_text();
  // The line break and indent before the name and the space after it keep a longer name from
  // passing for a shorter one.
  for (const std::string& name : names) EXPECT_NE(usage.find("\n  " + name + " "), std::string::npos) << name;
}

TEST(Usage, NamesTheSwitchesAndTheWindowKeys) {
  const std::string usage = host::usage_text();
  for (const char* text : {"/CGA", "/EGA", "/VGA", "F11, Alt+Enter", "Ctrl+F10", "F12"}) {
    EXPECT_NE(usage.find(text), std::string::npos) << text;
  }
}

TEST(Usage, FitsAnEightyColumnTerminal) {
  std::istringstream in(host::usage_text());
  std::string line;
  while (std::getline(in, line)) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
