// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Environment = std::map<std::string, std::string>;

// Checks how settings are read from environment variables: the defaults, a value for each
// variable, empty values, and the messages for bad ones. The variables come from a map through a
// lookup callback, so the process's real environment plays no part. A name missing from the map
// gives a null pointer, as getenv does. The other pointers lead into the map's strings and last
// only as long as the map, which for a braced argument is the one call.
bool parse(const Environment& env, host::Settings* out, std::string* error) {
  return host::parse_settings(
      [&env](const char* name) {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      },
      out, error);
}

TEST(Settings, DefaultsWithNothingSet) {
  host::Settings s;
  std::string error;
  ASSERT_TRUE(parse({}, &s, &error));
  EXPECT_EQ(s.display, host::Display::window);
  EXPECT_EQ(s.adapter, kit::Adapter::vga);
  EXPECT_TRUE(s.script.empty());
  EXPECT_TRUE(s.frames.empty());
  EXPECT_FALSE(s.seed.has_value());
  EXPECT_FALSE(s.clock.has_value());
  EXPECT_TRUE(s.mouse);
  EXPECT_TRUE(s.audio);
  EXPECT_EQ(s.volume, 100);
  EXPECT_TRUE(s.focus_pause);
  EXPECT_TRUE(s.wav.empty());
  EXPECT_EQ(s.scale, host::Scale::sharp);
  EXPECT_EQ(s.present, host::Present::early);
  EXPECT_TRUE(s.trace.empty());
}

TEST(Settings, ReadsEveryVariable) {
  // The values differ from the defaults checked above, so a variable that was ignored would show.
  // Seed and clock are at their upper limits, 4294967295 and 1573039; the next number up is
  // refused in the test of bad values.
  const Environment env = {
      {"VORTELIX_DISPLAY", "headless"}, {"VORTELIX_ADAPTER", "cga"},     {"VORTELIX_SCRIPT", "run.txt"},
      {"VORTELIX_FRAMES", "frames.log"}, {"VORTELIX_SEED", "4294967295"}, {"VORTELIX_CLOCK", "1573039"},
      {"VORTELIX_MOUSE", "off"},         {"VORTELIX_AUDIO", "off"},       {"VORTELIX_WAV", "out.wav"},
      {"VORTELIX_SCALE", "integer"},     {"VORTELIX_TRACE", "trace.txt"}, {"VORTELIX_VOLUME", "0"},
      {"VORTELIX_FOCUS_PAUSE", "off"},   {"VORTELIX_RECORD", "game.rec"}, {"VORTELIX_PRESENT", "copy"},
  };
  host::Settings s;
  std::string error;
  ASSERT_TRUE(parse(env, &s, &error)) << error;
  EXPECT_EQ(s.display, host::Display::headless);
  EXPECT_EQ(s.adapter, kit::Adapter::cga);
  EXPECT_EQ(s.script, "run.txt");
  EXPECT_EQ(s.frames, "frames.log");
  EXPECT_EQ(s.seed, 4294967295u);
  EXPECT_EQ(s.clock, 1573039L);
  EXPECT_FALSE(s.mouse);
  EXPECT_FALSE(s.audio);
  EXPECT_EQ(s.volume, 0);
  EXPECT_FALSE(s.focus_pause);
  EXPECT_EQ(s.wav, "out.wav");
  EXPECT_EQ(s.scale, host::Scale::integer);
  EXPECT_EQ(s.present, host::Present::copy);
  EXPECT_EQ(s.trace, "trace.txt");
  EXPECT_EQ(s.record, "game.rec");
}

TEST(Settings, EmptyValueCountsAsUnset) {
  host::Settings s;
  std::string error;
  // Here the callback returns an empty string, not null, so the parser itself must treat the two
  // alike. Read as a value, an empty seed would not be a number.
  ASSERT_TRUE(parse({{"VORTELIX_SEED", ""}, {"VORTELIX_DISPLAY", ""}}, &s, &error));
  EXPECT_FALSE(s.seed.has_value());
  EXPECT_EQ(s.display, host::Display::window);
}

TEST(Settings, BadValuesAreErrorsNamingTheVariable) {
  // Names must match in case, and numbers must be digits from end to end: a sign, a leading blank
  // or trailing text is an error. 4294967296, 1573040 and 101 are each one past the largest value
  // allowed.
  const std::pair<std::string, std::string> cases[] = {
      {"VORTELIX_DISPLAY", "Window"}, {"VORTELIX_ADAPTER", "hercules"}, {"VORTELIX_SEED", "-1"},
      {"VORTELIX_SEED", "4294967296"}, {"VORTELIX_SEED", "12x"},        {"VORTELIX_CLOCK", "1573040"},
      {"VORTELIX_CLOCK", " 5"},        {"VORTELIX_MOUSE", "yes"},       {"VORTELIX_AUDIO", "1"},
      {"VORTELIX_SCALE", "linear"},   {"VORTELIX_VOLUME", "101"},    {"VORTELIX_VOLUME", "50%"},
      {"VORTELIX_VOLUME", "-5"},      {"VORTELIX_FOCUS_PAUSE", "no"}, {"VORTELIX_PRESENT", "late"},
  };
  for (const auto& [name, value] : cases) {
    host::Settings s;
    std::string error;
    EXPECT_FALSE(parse({{name, value}}, &s, &error)) << name << "=" << value;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    // The message must quote the value as well as name the variable, so the user can see a stray
    // blank such as the one in " 5".
    EXPECT_NE(error.find("\"" + value + "\""), std::string::npos) << error;
  }
}

// A value echoed in a message never carries a raw control or non-ASCII byte
// to the terminal.
TEST(Settings, BadValuesAreEchoedAsPlainText) {
  const std::pair<std::string, std::string> cases[] = {
      {"VORTELIX_SEED", "\x1b[2J5"},          {"VORTELIX_SEED", "7\n8"},
      {"VORTELIX_DISPLAY", "w\xc3\xa9"},       {"VORTELIX_VOLUME", "5\\x1b"},
  };
  // Entry i belongs to case i, so both tables must grow together. An escape has exactly two hex
  // digits, which is why \x0a8 reads as a newline and then 8. A backslash is escaped as well: the
  // typed text 5\x1b comes back as 5\x5cx1b and can't be mistaken for a real escape byte.
  const std::string expected[] = {"\"\\x1b[2J5\"", "\"7\\x0a8\"", "\"w\\xc3\\xa9\"", "\"5\\x5cx1b\""};
  for (size_t i = 0; i < std::size(cases); ++i) {
    host::Settings s;
    std::string error;
    EXPECT_FALSE(parse({cases[i]}, &s, &error));
    EXPECT_NE(error.find(expected[i]), std::string::npos) << error;
    // The whole message is checked, not just the echoed value. Where char is signed, bytes from
    // 0x80 up are negative and fail the first comparison; where it is unsigned, they fail the
    // second.
    for (char c : error) EXPECT_TRUE(c >= 32 && c < 127) << error;
  }
}

}  // namespace
