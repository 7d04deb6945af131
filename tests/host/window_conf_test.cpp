// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window_conf.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace host {
namespace {

namespace fs = std::filesystem;

// Follows a window's placement through its whole life: written as text and parsed back, fitted to
// the screens present now, and saved to and loaded from a file. A placement is an area, a
// fullscreen flag and the frame's thickness on four sides. Parsing is all or nothing, and a load
// that fails gives no placement instead of a partial one. The file tests work in a temporary
// folder made anew for each test, and they also check what a save leaves around its file. Areas
// are compared field by field with this helper.
bool same(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(WindowConf, WritesNameValueLines) {
  // The frame's four numbers are top, left, bottom and right, in that order. A negative x is
  // written as it is, since a window may lie left of the origin.
  EXPECT_EQ(format_window_conf({{-40, 30, 960, 720}, true, {20, 1, 5, 2}}),
            "x=-40\ny=30\nwidth=960\nheight=720\nfullscreen=yes\n"
            "frame_top=20\nframe_left=1\nframe_bottom=5\nframe_right=2\n");
}

TEST(WindowConf, ReadsTheFrameWhereTheFileTellsIt) {
  const auto p = parse_window_conf(format_window_conf({{1, 2, 640, 400}, false, {20, 1, 5, 2}}));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->frame.top, 20);
  EXPECT_EQ(p->frame.left, 1);
  EXPECT_EQ(p->frame.bottom, 5);
  EXPECT_EQ(p->frame.right, 2);
  // A text without frame lines is still valid and gives a frame of zeros. The sum proves each side
  // is zero because the parser refuses negative ones.
  const auto older = parse_window_conf("x=1\ny=2\nwidth=640\nheight=400\n");
  ASSERT_TRUE(older);
  EXPECT_EQ(older->frame.top + older->frame.left + older->frame.bottom + older->frame.right, 0);
}

TEST(WindowConf, ReadsWhatItWrote) {
  // The lines may come in another order than they are written in, and an unknown name is skipped.
  const auto p = parse_window_conf("width=800\nx=12\ny=-7\nheight=600\nfullscreen=no\ncomment=ignored\n");
  ASSERT_TRUE(p);
  EXPECT_TRUE(same(p->area, {12, -7, 800, 600}));
  EXPECT_FALSE(p->fullscreen);
}

TEST(WindowConf, AFileThatCannotBeReadWholeIsIgnored) {
  // One bad line loses the whole placement. Refused are a missing or empty number, a size of zero
  // or less, characters after a number (even a space), a fullscreen that is not yes or no, and
  // sizes or frame sides out of range.
  for (const char* text : {"", "x=1\ny=2\nwidth=3\n", "x=1\ny=2\nwidth=3\nheight=0\n", "x=1\ny=2\nwidth=-3\nheight=4\n",
                           "x=1\ny=2\nwidth=3\nheight=4x\n", "x=\ny=2\nwidth=3\nheight=4\n",
                           "x=1\ny=2\nwidth=99999999\nheight=4\n", "x=1\ny=2\nwidth=3\nheight=4\nfullscreen=1\n",
                           "x=1 \ny=2\nwidth=3\nheight=4\n", "x=1\ny=2\nwidth=3\nheight=4\nframe_top=-1\n",
                           "x=1\ny=2\nwidth=3\nheight=4\nframe_left=5000\n"}) {
    EXPECT_FALSE(parse_window_conf(text)) << text;
  }
}

// The frame comes last and defaults to zeros, so the unframed cases can leave it out.
struct FitCase {
  const char* what;
  Rect saved;
  Rect fitted;
  Frame frame = {};
};

class Fit : public ::testing::TestWithParam<FitCase> {};

// 20 high at the top, 1 at the sides and 5 below, as openbox frames a window.
constexpr Frame kFrame = {20, 1, 5, 1};

// A 1920 x 1080 screen with a 1280 x 1024 one to its right.
TEST_P(Fit, KeepsTheWindowWhollyOnAScreenPresentNow) {
  const std::vector<Rect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  // The last two arguments are the least width and height: a saved 100 x 50 becomes 320 x 200.
  const WindowPlacement p = fit_to_screens({GetParam().saved, false, GetParam().frame}, screens, 320, 200);
  EXPECT_TRUE(same(p.area, GetParam().fitted))
      << GetParam().what << ": " << p.area.x << "," << p.area.y << " " << p.area.w << "x" << p.area.h;
}

// The window across both screens has 120 of its columns on the first and 840 on the second, so it
// moves to 1920. One on a lost screen is centred on the first: (1920 - 960) / 2 = 480. With a
// frame, x and y are the outer corner but the size is the inside: 1920 - 1 - 1 = 1918 and 1080 -
// 20 - 5 = 1055. Near the bottom only the title bar is counted, 1080 - 720 - 20 = 340, so the
// lower edge may hang off.
INSTANTIATE_TEST_SUITE_P(
    Screens, Fit,
    ::testing::Values(FitCase{"as it was", {100, 80, 960, 720}, {100, 80, 960, 720}},
                      FitCase{"on the second screen", {2000, 50, 960, 720}, {2000, 50, 960, 720}},
                      FitCase{"across both, more on the second", {1800, 100, 960, 720}, {1920, 100, 960, 720}},
                      FitCase{"hanging off the right", {2500, 100, 960, 720}, {2240, 100, 960, 720}},
                      FitCase{"hanging off the top left", {-50, -30, 960, 720}, {0, 0, 960, 720}},
                      FitCase{"on a screen gone now", {5000, 3000, 960, 720}, {480, 180, 960, 720}},
                      FitCase{"larger than its screen", {1950, 0, 1600, 1200}, {1920, 0, 1280, 1024}},
                      FitCase{"smaller than the least", {10, 10, 100, 50}, {10, 10, 320, 200}},
                      FitCase{"framed, as it was", {100, 80, 960, 720}, {100, 80, 960, 720}, kFrame},
                      FitCase{"framed, larger than its screen", {0, 0, 2000, 2000}, {0, 0, 1918, 1055}, kFrame},
                      FitCase{"framed, title bar above the top", {100, -10, 960, 720}, {100, 0, 960, 720}, kFrame},
                      FitCase{"framed, hanging off the bottom", {100, 500, 960, 720}, {100, 340, 960, 720}, kFrame},
                      // Its thin edges may hang off, as a window manager places them.
                      FitCase{"framed, edges just off", {-1, 340, 960, 720}, {-1, 340, 960, 720}, kFrame},
                      FitCase{"framed, on a screen gone now", {5000, 3000, 960, 720}, {479, 167, 960, 720}, kFrame}));

// A relative XDG_CONFIG_HOME counts as unset. With no HOME to fall back on, the path is empty.
TEST(WindowConf, PathFollowsXdgConfigHomeThenHome) {
  const struct {
    std::map<std::string, std::string> env;
    const char* path;
  } cases[] = {
      {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}}, "/cfg/vortelix/window.conf"},
      {{{"HOME", "/home/p"}}, "/home/p/.config/vortelix/window.conf"},
      {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.config/vortelix/window.conf"},
      {{{"XDG_CONFIG_HOME", "relative"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    const auto lookup = [&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(window_conf_path(lookup), c.path);
  }
}

class WindowConfFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the six X's, so it needs a buffer of its own that
    // it can change.
    std::string pattern = (fs::temp_directory_path() / "window_conf_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(WindowConfFile, IsSavedInANewFolderAndReadBack) {
  const std::string path = (root_ / "config" / "vortelix" / "window.conf").string();
  // Neither config nor vortelix exists yet, so the save has to make both folders.
  ASSERT_TRUE(save_window_conf(path, {{5, 6, 700, 500}, true, {}}));
  const auto p = load_window_conf(path);
  ASSERT_TRUE(p);
  EXPECT_TRUE(same(p->area, {5, 6, 700, 500}));
  EXPECT_TRUE(p->fullscreen);
  ASSERT_TRUE(save_window_conf(path, {{7, 8, 640, 400}, false, {}}));
  EXPECT_TRUE(same(load_window_conf(path)->area, {7, 8, 640, 400}));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "config" / "vortelix")) files += entry.is_regular_file();
  // Two saves must leave one file, with no temporary one beside it.
  EXPECT_EQ(files, 1);
}

TEST_F(WindowConfFile, AMissingFileIsNoPlacement) { EXPECT_FALSE(load_window_conf((root_ / "none").string())); }

TEST_F(WindowConfFile, AFolderThatCannotBeMadeFailsTheSave) {
  // A plain file in the folder's place makes the save fail even for root, whom file permissions
  // would not stop. The unnamed stream closes at the end of the statement, so the file is complete
  // before the save.
  std::ofstream(root_ / "plain") << "a file where the folder would be";
  const std::string path = (root_ / "plain" / "vortelix" / "window.conf").string();
  EXPECT_FALSE(save_window_conf(path, {{0, 0, 320, 200}, false, {}}));
}

TEST_F(WindowConfFile, OnlyASmallRegularFileIsRead) {
  const fs::path fifo = root_ / "fifo";
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = root_ / "zero";
  // A read up to the end of this device would never finish.
  fs::create_symlink("/dev/zero", zero);
  // A valid placement, followed by more than the file could ever hold.
  const fs::path huge = root_ / "huge";
  std::ofstream(huge) << format_window_conf({{1, 2, 640, 400}, false, {}});
  // Grows the file to 200 MiB; the added bytes read as zeros.
  fs::resize_file(huge, 200u << 20);
  const fs::path padded = root_ / "padded";
  std::ofstream(padded) << format_window_conf({{1, 2, 640, 400}, false, {}}) << std::string(5000, '#');
  // The last path is the folder itself, which is no regular file either.
  for (const fs::path& path : {fifo, zero, huge, padded, root_}) {
    EXPECT_FALSE(load_window_conf(path.string())) << path;
  }
}

// A link to what is no file (a FIFO here; /dev/null alike) is never
// written through: the save leaves it, and the file of that name, alone.
TEST_F(WindowConfFile, ALinkToWhatIsNoFileIsNeverWrittenThrough) {
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = root_ / "window.conf";
  fs::create_symlink(fifo, link);
  EXPECT_FALSE(save_window_conf(link.string(), {{30, 40, 800, 600}, true, {}}));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_fifo(fifo));
  int entries = 0;
  // exists() follows links, so both the link and its FIFO count; a third entry would be something
  // the save left behind.
  for (const auto& entry : fs::directory_iterator(root_)) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 2);
}

TEST_F(WindowConfFile, ThePlayersLinkStaysALink) {
  fs::create_directories(root_ / "dotfiles");
  const fs::path target = root_ / "dotfiles" / "vortelix.conf";
  const fs::path link = root_ / "window.conf";
  std::ofstream(target) << format_window_conf({{1, 2, 640, 400}, false, {}});
  // A relative target is resolved from the link's own folder, not from the working directory, and
  // the save has to find it the same way.
  fs::create_symlink("dotfiles/vortelix.conf", link);
  ASSERT_TRUE(save_window_conf(link.string(), {{30, 40, 800, 600}, true, {}}));
  EXPECT_TRUE(fs::is_symlink(link));
  // Loading by the target's own name shows that the save reached the file behind the link.
  const auto p = load_window_conf(target.string());
  ASSERT_TRUE(p);
  EXPECT_TRUE(same(p->area, {30, 40, 800, 600}));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "dotfiles")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

// One another user planted is not followed: the save replaces it instead.
TEST_F(WindowConfFile, AStrangersLinkIsReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  const fs::path elsewhere = root_ / "elsewhere";
  std::ofstream(elsewhere) << "kept\n";
  const fs::path link = root_ / "window.conf";
  fs::create_symlink(elsewhere, link);
  // lchown changes the owner of the link itself; chown would follow it and change the file
  // instead.
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(save_window_conf(link.string(), {{30, 40, 800, 600}, false, {}}));
  // The name now holds a file of its own, and the first line read below shows that the old target
  // was not written to.
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(load_window_conf(link.string()));
  std::ifstream in(elsewhere);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "kept");
}

}  // namespace
}  // namespace host
