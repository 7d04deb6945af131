#include "host/script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "../scratch.h"
#include "script_fixture.h"

namespace {

using script_fixture::actions_of;
using script_fixture::parse;
using script_fixture::tables_of;

host::Action only_action(const std::string& line) {
  host::Script script;
  std::string error;
  EXPECT_TRUE(parse(line, &script, &error)) << line << ": " << error;
  const std::vector<host::Action> actions = actions_of(script);
  EXPECT_EQ(actions.size(), 1u) << line;
  return actions.empty() ? host::Action{} : actions[0];
}

TEST(ScriptKeys, NamesGiveScanCodesAndKeystrokes) {
  struct Case {
    const char* name;
    int scan, key, aux;
  };
  const Case cases[] = {
      {"Escape", 1, 27, 0},  {"1", 2, '1', 0},     {"9", 10, '9', 0},      {"0", 11, '0', 0},
      {"Backspace", 14, 8, 0}, {"q", 16, 'q', 0},  {"p", 25, 'p', 0},      {"Return", 28, 13, 0},
      {"a", 30, 'a', 0},     {"l", 38, 'l', 0},    {"z", 44, 'z', 0},      {"m", 50, 'm', 0},
      {"s", 31, 's', 0},     {"LAlt", 56, 0, 0},   {"Space", 57, 32, 0},   {"F1", 59, 0, 59},
      {"F10", 68, 0, 68},    {"Home", 71, 0, 71},  {"Up", 72, 0, 72},      {"PageUp", 73, 0, 73},
      {"Left", 75, 0, 75},   {"Right", 77, 0, 77}, {"End", 79, 0, 79},     {"Down", 80, 0, 80},
      {"PageDown", 81, 0, 81}, {"Insert", 82, 0, 82}, {"Delete", 83, 0, 83},
  };
  for (const Case& c : cases) {
    host::KeyInfo info;
    ASSERT_TRUE(host::find_key(c.name, &info)) << c.name;
    EXPECT_EQ(info.scan, c.scan) << c.name;
    EXPECT_EQ(info.key, c.key) << c.name;
    EXPECT_EQ(info.aux, c.aux) << c.name;
  }
  host::KeyInfo info;
  for (const char* bad : {"A", "escape", "F11", "", "ab", "Enter"}) EXPECT_FALSE(host::find_key(bad, &info)) << bad;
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
  EXPECT_EQ(only_action("3 type  x\r").text, " x");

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
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(ScriptParse, ALineLongerThan4096CharactersIsAnError) {
  const std::string longest = "1 type " + std::string(4089, 'x');
  EXPECT_EQ(only_action(longest + "\r\n").text.size(), 4089u);
  for (const std::string& text : {"0 key a\n" + longest + "y\n2 quit\n", "0 key a\n" + std::string(1 << 20, '\0')}) {
    host::Script script;
    std::string error;
    EXPECT_FALSE(parse(text, &script, &error));
    EXPECT_EQ(error, "line 2: the line is longer than 4096 characters");
  }
}

// Only a regular file has an end: the others are refused before a byte is
// read, so a pipe with no writer keeps nothing waiting.
TEST(ScriptParse, OnlyARegularFileIsAScript) {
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

class ScriptPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::reset(); }
  void TearDown() override { kit::reset(); }

  // Installs a player for the script, then a listener that sees its effect.
  void play(const std::string& text, std::function<void(int64_t)> observe) {
    host::Script script;
    std::string error;
    ASSERT_TRUE(parse(text, &script, &error)) << error;
    auto player = std::make_shared<host::ScriptPlayer>(script);
    playing_ = kit::add_refresh_listener([player](int64_t refresh) { player->on_refresh(refresh); });
    observing_ = kit::add_refresh_listener(std::move(observe));
  }

  static std::pair<int, int> next_keystroke() {
    unsigned char key = 0;
    unsigned char aux = 0;
    fg_intkey(&key, &aux);
    return {key, aux};
  }

  kit::RefreshHandle playing_, observing_;
};

TEST_F(ScriptPlayerTest, KeysAreHeldFromTheirRefreshAndLetGoAsScripted) {
  fg_kbinit(1);
  std::vector<std::string> held;
  play("2 key a\n3 down Left\n3 down LAlt\n5 up Left\n", [&held](int64_t) {
    std::string now;
    if (fg_kbtest(30)) now += 'a';
    if (fg_kbtest(75)) now += 'L';
    if (fg_kbtest(56)) now += 'A';
    held.push_back(now);
  });
  kit::wait_until_ns(kit::refresh_start_ns(6));
  EXPECT_EQ(held, (std::vector<std::string>{"", "", "a", "LA", "LA", "A", "A"}));
}

TEST_F(ScriptPlayerTest, KeystrokesReachTheBiosBufferAtTheirRefresh) {
  play("4 key F1\n4 type Ok\n6 down Escape\n6 down LAlt\n", [](int64_t) {});
  kit::wait_until_ns(kit::refresh_start_ns(4) - 1);
  EXPECT_EQ(next_keystroke(), std::make_pair(0, 0));
  kit::wait_until_ns(kit::refresh_start_ns(6));
  EXPECT_EQ(next_keystroke(), std::make_pair(0, 59));
  EXPECT_EQ(next_keystroke(), std::make_pair(int{'O'}, 0));
  EXPECT_EQ(next_keystroke(), std::make_pair(int{'k'}, 0));
  EXPECT_EQ(next_keystroke(), std::make_pair(27, 0));
  EXPECT_EQ(next_keystroke(), std::make_pair(0, 0));
}

TEST_F(ScriptPlayerTest, MouseMovesAndClicksAtItsRefresh) {
  std::vector<std::array<int, 3>> seen;
  play("1 mouse 10 -20\n2 button left down\n2 mouse -500 0\n3 button left up\n3 button right down\n",
       [&seen](int64_t) {
         std::array<int, 3> m{};
         fg_mousepos(&m[0], &m[1], &m[2]);
         seen.push_back(m);
       });
  kit::wait_until_ns(kit::refresh_start_ns(3));
  EXPECT_EQ(seen, (std::vector<std::array<int, 3>>{{160, 100, 0}, {170, 80, 0}, {0, 80, 1}, {0, 80, 2}}));
}

TEST_F(ScriptPlayerTest, QuitEndsTheWaitInProgressAtItsRefresh) {
  play("9 quit\n", [](int64_t) {});
  EXPECT_THROW(fg_waitfor(18), kit::QuitRequested);
  EXPECT_EQ(kit::current_refresh(), 9);
}

}  // namespace

namespace {

// A recorded input plays in the very wait it was recorded in: at that wait's
// start, or, when its refresh begins later in the wait, at that refresh.
TEST_F(ScriptPlayerTest, RecordedInputPlaysInItsWaitOnceItsRefreshHasBegun) {
  host::Script script;
  std::string error;
  ASSERT_TRUE(parse("0@2 mouse 5 0\n1@3 mouse 7 0\n1@5 mouse 1 0\n", &script, &error)) << error;
  auto player = std::make_shared<host::ScriptPlayer>(script);
  playing_ = kit::add_refresh_listener([player](int64_t refresh) { player->on_refresh(refresh); });
  kit::on_wait([player](const kit::Moment& m) { player->on_wait(m); });
  auto x = [] {
    int mx = 0, my = 0, buttons = 0;
    kit::mouse_peek(&mx, &my, &buttons);
    return mx;
  };
  std::vector<int> at_refresh;
  observing_ = kit::add_refresh_listener([&](int64_t) { at_refresh.push_back(x()); });
  kit::wait_until_ns(1000);
  EXPECT_EQ(x(), 160);
  kit::wait_until_ns(2000);
  EXPECT_EQ(x(), 165);
  kit::wait_until_ns(kit::refresh_start_ns(1) + 10);
  EXPECT_EQ(at_refresh, (std::vector<int>{160, 172}));
  kit::wait_until_ns(kit::refresh_start_ns(1) + 20);
  EXPECT_EQ(x(), 172);
  kit::wait_until_ns(kit::refresh_start_ns(1) + 30);
  EXPECT_EQ(x(), 173);
}

}  // namespace

namespace {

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
  EXPECT_EQ(actions_of(script).size(), 10u);

  struct Case {
    const char* line;
    const char* verb;  // as the message shows it
  };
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

}  // namespace

namespace {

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
