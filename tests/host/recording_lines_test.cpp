// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/recording_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/script.h"
#include "host/script_line.h"
#include "script_fixture.h"

namespace {

using Kind = kit::Input::Kind;

using script_fixture::actions_of;
using script_fixture::parse;
using script_fixture::tables_of;

// Checks that what a recording writes as text is read back by the script parser as the same
// inputs, set-up and table reads. The tests write lines with the host's line functions, parse them
// into a Script and compare the parts, while others fix the exact text or the error for a bad
// line. The writer and the parser therefore have to change together, and old text must still match
// the literals here.
TEST(RecordingLines, EveryInputComesBackFromItsLineAtItsPlace) {
  const kit::Input inputs[] = {
      {Kind::key_down, 75, 0},       {Kind::key_up, 1, 0},          {Kind::key_typed, 0, 72},
      {Kind::key_typed, 'a', 0},     {Kind::mouse_available, 0, 0}, {Kind::mouse_available, 1, 0},
      {Kind::mouse_motion, -3, 250}, {Kind::mouse_button, 1, 1},    {Kind::mouse_button, 2, 0},
      {Kind::joystick_present, 1, 0}, {Kind::joystick_buttons, 3, 0}, {Kind::joystick_axes, -32767, 12},
      {Kind::mouse_tap, 160, 84},    {Kind::mouse_tap, -1, 320},
  };
  for (const kit::Input& input : inputs) {
    // The place is given as wait, then refresh, but is written the other way round, so this line
    // begins with 56@1234.
    const std::string line = host::input_line({1234, 56}, input);
    host::Script script;
    std::string error;
    ASSERT_TRUE(parse(line, &script, &error)) << line << ": " << error;
    const std::vector<host::Action> actions = actions_of(script);
    ASSERT_EQ(actions.size(), 1u) << line;
    const host::Action& a = actions[0];
    EXPECT_EQ(a.refresh, 56) << line;
    EXPECT_EQ(a.wait, std::optional<uint64_t>(1234)) << line;
    // Motion and buttons are written as the script's own verbs.
    if (a.kind == host::ActionKind::mouse) {
      // These verbs have action fields of their own, so the input is rebuilt from them before it
      // is compared.
      EXPECT_EQ(kit::Input({Kind::mouse_motion, a.dx, a.dy}), input) << line;
    } else if (a.kind == host::ActionKind::button) {
      EXPECT_EQ(kit::Input({Kind::mouse_button, a.button, a.down ? 1 : 0}), input) << line;
    } else {
      EXPECT_EQ(a.kind, host::ActionKind::input) << line;
      EXPECT_EQ(a.input, input) << line;
    }
  }
}

TEST(RecordingLines, WritesInputsAsDocumented) {
  // A refresh of -1, before the first one, is written as 0, since the parser refuses negative
  // refreshes.
  EXPECT_EQ(host::input_line({7, -1}, {Kind::mouse_available, 0, 0}), "0@7 mouse-available off\n");
  EXPECT_EQ(host::input_line({9, 3}, {Kind::key_typed, 13, 0}), "3@9 keystroke 13 0\n");
  EXPECT_EQ(host::input_line({9, 3}, {Kind::mouse_button, 2, 1}), "3@9 button right down\n");
  // The kit ignores other buttons, so they are not kept.
  EXPECT_EQ(host::input_line({9, 3}, {Kind::mouse_button, 4, 1}), "");
  EXPECT_EQ(host::check_line(140, 0x0123456789abcdefull), "140 check 0123456789abcdef\n");
}

TEST(RecordingLines, EscapingKeepsEveryByteInOneWord) {
  std::string all;
  // Bytes are added one at a time, so the zero byte is kept as well.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string word = host::escape(all);
  // Spaces separate the words of a line, so none may be left. Where char is signed, bytes above
  // 127 are negative and fail the first comparison.
  for (char c : word) EXPECT_TRUE(c > ' ' && c < 127) << int{c};
  // The backslash is escaped too. Otherwise a text that already held \x20 would come back as a
  // space.
  EXPECT_EQ(host::escape("a b\\c\r\n"), "a\\x20b\\x5cc\\x0d\\x0a");
  std::string back;
  ASSERT_TRUE(host::unescape(word, &back));
  EXPECT_EQ(back, all);
  // An escape needs two digits after the x, and a backslash before anything but an x is refused.
  EXPECT_FALSE(host::unescape("a\\x2", &back));
  EXPECT_FALSE(host::unescape("a\\y20", &back));
}

TEST(RecordingLines, TheSetupComesBackFromItsLines) {
  host::RecordedSetup setup;
  setup.seed = 4294967295u;
  // This is the largest tick the parser takes: 1573040 is among the bad lines below, as is the
  // seed one above 4294967295.
  setup.clock = 1573039;
  setup.adapter = kit::Adapter::ega;
  setup.args = std::vector<std::string>{"-cga", "two words", "back\\slash"};
  const std::string lines = host::setup_lines(setup);
  EXPECT_EQ(lines, "seed 4294967295\nclock 1573039\nadapter ega\nargs -cga two\\x20words back\\x5cslash\n");
  host::Script script;
  std::string error;
  ASSERT_TRUE(parse(lines, &script, &error)) << error;
  EXPECT_EQ(script.setup.seed, setup.seed);
  EXPECT_EQ(script.setup.clock, setup.clock);
  EXPECT_EQ(script.setup.adapter, setup.adapter);
  EXPECT_EQ(script.setup.args, setup.args);
  EXPECT_TRUE(actions_of(script).empty());
}

TEST(RecordingLines, TheTablesReadsComeBackInOrderHoweverLong) {
  std::string long_table;
  // As 7 is odd, the low byte of i * 7 takes all 256 values within the first 256 steps, so the
  // table holds bytes that are not text.
  for (int i = 0; i < 700; ++i) long_table += static_cast<char>(i * 7);
  // Four of the reads carry no bytes and differ only in `found`, so an empty table must not come
  // back as a missing one.
  const std::vector<host::TableRead> reads = {
      {TableFound::contents, long_table}, {TableFound::missing, ""}, {TableFound::contents, ""},
      {TableFound::unreadable, ""}, {TableFound::nothing, ""}};
  std::string text;
  for (const host::TableRead& read : reads) text += host::table_lines({3, 1}, read);
  // The long table is spread over several lines, as each has to stay within the parser's longest
  // line.
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), host::kLongestLine);
  host::Script script;
  std::string error;
  ASSERT_TRUE(parse(text, &script, &error)) << error;
  ASSERT_EQ(tables_of(script).size(), reads.size());
  for (size_t i = 0; i < reads.size(); ++i) {
    EXPECT_EQ(tables_of(script)[i].found, reads[i].found) << i;
    EXPECT_EQ(tables_of(script)[i].bytes, reads[i].bytes) << i;
  }
  EXPECT_TRUE(actions_of(script).empty());
}

TEST(RecordingLines, BadLinesNameTheirProblem) {
  // Each pair is a line and a part of the message it must give. Every line is parsed alone, so the
  // `table more` case has no contents before it to continue.
  const std::pair<const char*, const char*> cases[] = {
      {"seed -1", "seed takes an unsigned whole number"},
      {"seed 4294967296", "seed takes an unsigned whole number"},
      {"clock 1573040", "clock takes a clock tick of the day"},
      {"adapter hercules", "adapter takes vga, ega, cga or none"},
      {"args a\\x4", "args: argument 1 is badly escaped"},
      {"5@x key-down 3", "the wait after '@' must be a whole number"},
      {"@5 key-down 3", "the refresh must be a non-negative whole number"},
      {"5@1 key-down", "key-down takes one whole number"},
      {"5@1 keystroke 13", "keystroke takes two whole numbers"},
      {"5@1 joystick maybe", "joystick takes on or off"},
      {"5 check 12345", "check takes 16 hexadecimal digits"},
      {"5 check 0123456789abcdeg", "check takes 16 hexadecimal digits"},
      {"5@1 table more 00", "table more must follow table contents"},
      {"5@1 table lost", "table takes contents BYTES"},
  };
  for (const auto& [line, problem] : cases) {
    host::Script script;
    std::string error;
    EXPECT_FALSE(parse(line, &script, &error)) << line;
    // The message has to begin with the line's number, counted from 1.
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    EXPECT_NE(error.find(problem), std::string::npos) << line << " gave: " << error;
  }
}

}  // namespace
