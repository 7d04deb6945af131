// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script.h"
#include "script_fixture.h"

namespace {

using script_fixture::actions_of;
using script_fixture::parse;

// Parses script text and compares the actions read back, or the exact complaint, with what each
// line should give. Most cases go through the fixture's parse in its default full mode and then
// through actions_of; the last test parses in watch mode, which accepts only the lines of a
// recording. A refused script must report the number of the offending line, counted from 1 with
// blank and comment lines included.
host::Action only_action(const std::string& line) {
  host::Script script;
  std::string error;
  EXPECT_TRUE(parse(line, &script, &error)) << line << ": " << error;
  const std::vector<host::Action> actions = actions_of(script);
  EXPECT_EQ(actions.size(), 1u) << line;
  // A function that returns a value cannot use ASSERT macros, so after a failed check it still has
  // to return something: a default Action when none was read.
  return actions.empty() ? host::Action{} : actions[0];
}

TEST(ScriptParse, ReadsEachAction) {
  host::Action a = only_action("12 key Return");
  EXPECT_EQ(a.refresh, 12);
  EXPECT_EQ(a.kind, host::ActionKind::key);
  EXPECT_EQ(a.key.scan, 28);

  EXPECT_EQ(only_action("0 down Left").kind, host::ActionKind::down);
  EXPECT_EQ(only_action("0 up Left").kind, host::ActionKind::up);

  a = only_action("3 type Hi there ");
  EXPECT_EQ(a.kind, host::ActionKind::type);
  EXPECT_EQ(a.text, "Hi there ");
  // The text is the rest of the line after one blank, blanks included.
  EXPECT_EQ(only_action("3 type   ").text, "  ");
  // One blank after the verb is the separator and the second belongs to the text; the carriage
  // return of a CRLF line end is dropped.
  EXPECT_EQ(only_action("3 type  x\r").text, " x");

  // Blanks before the refresh and between the fields do not count, unlike those in the text of
  // type.
  a = only_action("  4   mouse -3 12");
  EXPECT_EQ(a.kind, host::ActionKind::mouse);
  EXPECT_EQ(a.dx, -3);
  EXPECT_EQ(a.dy, 12);

  a = only_action("5 button right down");
  EXPECT_EQ(a.kind, host::ActionKind::button);
  EXPECT_EQ(a.button, 2);
  EXPECT_TRUE(a.down);
  a = only_action("5 button left up\r");
  EXPECT_EQ(a.button, 1);
  EXPECT_FALSE(a.down);

  // The file name is the rest of the line, so it may hold blanks.
  a = only_action("6 shot out/menu one.png");
  EXPECT_EQ(a.kind, host::ActionKind::shot);
  EXPECT_EQ(a.text, "out/menu one.png");

  EXPECT_EQ(only_action("7 quit").kind, host::ActionKind::quit);
}

TEST(ScriptParse, SkipsBlankLinesAndCommentsAndKeepsFileOrder) {
  host::Script script;
  std::string error;
  ASSERT_TRUE(parse("# start\n\n   \n10 key a\n  # pressed\n10 key b\n11 quit\n", &script, &error)) << error;
  const std::vector<host::Action> actions = actions_of(script);
  ASSERT_EQ(actions.size(), 3u);
  // Both keys are at refresh 10, so only their order in the file tells them apart: a is scan code
  // 30, b is 48.
  EXPECT_EQ(actions[0].key.scan, 30);
  EXPECT_EQ(actions[1].key.scan, 48);
  EXPECT_TRUE(script.has_quit);
}

TEST(ScriptParse, BadLinesNameTheirLineAndProblem) {
  struct Case {
    const char* text;
    int line;
    const char* problem;
  };
  const Case cases[] = {
      {"x key a", 1, "non-negative whole number"},
      {"-1 key a", 1, "non-negative whole number"},
      {"1.5 key a", 1, "non-negative whole number"},
      {"# c\n\n7", 3, "an action must follow"},
      {"1 jump", 1, "unknown action \"jump\""},
      {"1 key Enter", 1, "unknown key name \"Enter\""},
      {"1 key", 1, "key takes one key name"},
      {"1 down a b", 1, "down takes one key name"},
      {"1 up", 1, "up takes one key name"},
      {"1 key a\n2 type", 2, "type needs text"},
      {"1 type caf\xC3\xA9", 1, "printable ASCII"},
      {"1 mouse 3", 1, "mouse takes two whole numbers"},
      {"1 mouse 3 y", 1, "mouse takes two whole numbers"},
      {"1 mouse 3 4 5", 1, "mouse takes two whole numbers"},
      {"1 button middle down", 1, "button takes left or right"},
      {"1 button left", 1, "button takes left or right"},
      {"1 shot", 1, "shot needs a file name"},
      {"1 quit now", 1, "quit takes nothing more"},
      {"5 key a\n\n4 key b", 3, "refresh 4 comes after refresh 5"},
      {"1 type ", 1, "type needs text"},
      // Quoted text shows control, non-ASCII and backslash bytes escaped.
      {"1 key \x1b[2J", 1, "unknown key name \"\\x1b[2J\""},
      {"1 j\xC3\xA9\x7f", 1, "unknown action \"j\\xc3\\xa9\\x7f\""},
      {"1 key a\\b", 1, "unknown key name \"a\\x5cb\""},
      {"\x01\x02 key a", 1, "not \"\\x01\\x02\""},
  };
  for (const Case& c : cases) {
    host::Script script;
    std::string error;
    EXPECT_FALSE(parse(c.text, &script, &error)) << c.text;
    // rfind with position 0 can match only at the start, so the message must begin with the line
    // number. The problem text may stand anywhere after it.
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(ScriptParse, ALineLongerThan4096CharactersIsAnError) {
  // "1 type " is 7 characters, so 4089 more make exactly 4096. The line end is not counted, and
  // the added y below makes 4097.
  const std::string longest = "1 type " + std::string(4089, 'x');
  EXPECT_EQ(only_action(longest + "\r\n").text.size(), 4089u);
  // The second text is a megabyte of zero bytes with no line break at all; it must get the same
  // error as a line one character too long.
  for (const std::string& text : {"0 key a\n" + longest + "y\n2 quit\n", "0 key a\n" + std::string(1 << 20, '\0')}) {
    host::Script script;
    std::string error;
    EXPECT_FALSE(parse(text, &script, &error));
    EXPECT_EQ(error, "line 2: the line is longer than 4096 characters");
  }
}

// What a recording holds is watched; whatever else a script may do is
// refused with the line that does it, so that nothing of it is played.
TEST(ScriptWatch, ARecordingToWatchHoldsOnlyWhatARecordingHolds) {
  const std::string recorded =
      "# VORTELIX recording\nseed 5\nclock 0\nadapter vga\nargs -vga\n0@0 table contents 00500Best\n"
      "0@1 mouse-available on\n3@9 key-down 28\n3@9 keystroke 13 0\n4@10 mouse -3 2\n4@10 button left down\n"
      "5@11 joystick off\n5@11 joystick-buttons 0\n5@11 joystick-axes 0 0\n70 check 0123456789abcdef\n"
      "80@20 table nothing\n90@30 quit\n";
  host::Script script;
  std::string error;
  ASSERT_TRUE(parse(recorded, &script, &error, host::ScriptMode::watch)) << error;
  // The ten are the lines from mouse-available to quit without the two table lines, which are read
  // apart. The comment and the seed, clock, adapter and args lines give no action either.
  EXPECT_EQ(actions_of(script).size(), 10u);

  struct Case {
    const char* line;
    const char* verb;  // as the message shows it
  };
  // The verb is refused before its arguments are looked at: shot without a file name gets the same
  // message as shot with one, and so does a verb that no script knows. Control bytes in it are
  // shown escaped.
  const Case cases[] = {{"0 shot notes.txt", "shot"}, {"0 shot", "shot"},     {"0 key Return", "key"},
                        {"0 down a", "down"},         {"0 up a", "up"},        {"0 type ACE", "type"},
                        {"0 format disk", "format"},  {"0 sh\x1b[2J", "sh\\x1b[2J"}};
  for (const Case& c : cases) {
    const std::string text = "0@0 table missing\n" + std::string(c.line) + "\n1 quit\n";
    EXPECT_FALSE(parse(text, &script, &error, host::ScriptMode::watch)) << c.line;
    EXPECT_EQ(error, "line 2: a recording holds no \"" + std::string(c.verb) +
                         "\" lines: this file is not a recording to watch")
        << c.line;
  }
  // The same lines are a script's.
  EXPECT_TRUE(parse("0 shot notes.txt\n0 key Return\n0 type ACE\n1 quit\n", &script, &error)) << error;
}

}  // namespace
