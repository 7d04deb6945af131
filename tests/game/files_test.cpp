// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/objects.h"
#include "scores/hiscores.h"

namespace fs = std::filesystem;

namespace {

// A working directory, an installed tree (prefix/bin and
// prefix/share/vortelix holding the data files), a build folder with the
// data files beside its executable, and a home, all in one scratch folder.
class FilesTest : public ::testing::Test {
 protected:
  // Each test gets a fresh tree. Tests add their own files and variables afterwards, and only then
  // call locate_files, so everything the search looks at is in place before it runs.
  void SetUp() override {
    before_ = fs::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "files_test_XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, so it needs the writable
    // buffer of pattern, and root_ can only be taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(work());
    fs::create_directories(prefix() / "bin");
    fs::create_directories(installed_data());
    fs::create_directories(home());
    fs::create_directories(build());
    // One byte is enough content, because these tests compare paths and do not read the data
    // files.
    for (const char* name : {"brick1.dat", "brick2.dat", "brick4.dat"}) {
      touch(installed_data() / name);
      touch(build() / name);
    }
    fs::current_path(work());
    env_["HOME"] = home().string();
    // The search sees only the variables in env_, so the real HOME or XDG_DATA_HOME of whoever
    // runs the tests has no effect. A missing entry gives null, which keeps unset apart from set
    // but empty. The pointer given out belongs to the string in the map and holds only until that
    // entry is changed or erased.
    search_.env = [this](const char* name) -> const char* {
      auto it = env_.find(name);
      return it == env_.end() ? nullptr : it->second.c_str();
    };
  }

  void TearDown() override {
    // What locate_files finds outlives the fixture, since file_path takes no search as an
    // argument. Locating with a default FileSearch puts the bare names back for the next test.
    locate_files(FileSearch{});
    // The process has to leave the scratch folder before that folder is removed.
    fs::current_path(before_);
    fs::remove_all(root_);
  }

  fs::path work() const { return root_ / "work"; }
  fs::path prefix() const { return root_ / "prefix"; }
  fs::path installed_data() const { return prefix() / "share" / "vortelix"; }
  fs::path home() const { return root_ / "home"; }
  fs::path build() const { return root_ / "build"; }

  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // when this returns.
  static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

  // Only the path is given; no executable is created there. From prefix/bin the data lies at
  // ../share/vortelix.
  void run_installed() {
    search_.executable = (prefix() / "bin" / "vortelix").string();
    locate_files(search_);
  }

  // Here the data lies in the executable's own folder, with no bin and share pair around it.
  void run_from_build_folder() {
    search_.executable = (build() / "vortelix").string();
    locate_files(search_);
  }

  fs::path root_;
  fs::path before_;
  FileSearch search_;
  std::map<std::string, std::string> env_;
};

// No locate_files call is made here. The result rests on the state a program starts with, which
// TearDown also restores after other tests.
TEST_F(FilesTest, UntilLocatedEveryFileIsInTheCurrentDirectory) {
  for (const char* name : {"brick1.dat", "brick2.dat", "brick4.dat", "scores.dat"}) {
    EXPECT_STREQ(file_path(name), name);
  }
  EXPECT_EQ(scores_folder(), ".");
}

// The xdg folder does not exist beforehand, so the stat below also shows that the search or the
// path queries create it, together with the vortelix folder inside.
TEST_F(FilesTest, InstalledCopyInAnEmptyFolderUsesTheInstalledDataAndTheUsersFolder) {
  env_["XDG_DATA_HOME"] = (root_ / "xdg").string();
  run_installed();
  EXPECT_EQ(file_path("brick1.dat"), (installed_data() / "brick1.dat").string());
  EXPECT_EQ(file_path("brick4.dat"), (installed_data() / "brick4.dat").string());
  EXPECT_EQ(file_path("scores.dat"), (root_ / "xdg" / "vortelix" / "scores.dat").string());
  EXPECT_EQ(scores_folder(), (root_ / "xdg" / "vortelix").string());
  // The word struct is needed because a function called stat hides the type of the same name.
  struct stat st {};
  ASSERT_EQ(stat(scores_folder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits and leaves the permissions: 0700 gives the owner full access
  // and everyone else none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The choice is made for each name by itself: brick2.dat is taken from the working folder while
// brick1.dat still comes from the installed tree.
TEST_F(FilesTest, TheCurrentDirectoryComesFirstFileByFile) {
  touch(work() / "brick2.dat");
  run_installed();
  EXPECT_EQ(file_path("brick1.dat"), (installed_data() / "brick1.dat").string());
  EXPECT_STREQ(file_path("brick2.dat"), "brick2.dat");
}

TEST_F(FilesTest, ABuildFolderCopyReadsTheDataBesideIt) {
  touch(work() / "brick4.dat");
  run_from_build_folder();
  EXPECT_EQ(file_path("brick1.dat"), (build() / "brick1.dat").string());
  EXPECT_EQ(file_path("brick2.dat"), (build() / "brick2.dat").string());
  EXPECT_STREQ(file_path("brick4.dat"), "brick4.dat");
  // A copy run from its build folder has no use for the user's data folder, so nothing may be
  // created under HOME.
  EXPECT_FALSE(fs::exists(home() / ".local"));
}

// Where the table lives for each kind of copy and what the current
// directory holds. `here` are the files put there first.
struct TableCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* what;
  std::vector<const char*> here;
  bool installed;       // else the build folder's copy
  const char* table;    // VORTELIX_SCORES; null: unset
  const char* expected;  // "." the current directory, "build", "xdg", or a path under the scratch folder
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TableCase.
// Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.what; }

class TableLives : public FilesTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableLives, WithTheDataTheGamePlaysFrom) {
  const TableCase& c = GetParam();
  for (const char* name : c.here) touch(work() / name);
  // Set for build copies too, so that a case expecting "build" also shows that an available user's
  // folder was passed over.
  env_["XDG_DATA_HOME"] = (root_ / "xdg").string();
  search_.table = c.table == nullptr ? "" : c.table;
  c.installed ? run_installed() : run_from_build_folder();
  // As a std::string the comparisons below test the text; comparing the char pointers with
  // literals would test addresses.
  const std::string expected = c.expected;
  if (expected == ".") {
    EXPECT_STREQ(file_path("scores.dat"), "scores.dat");
    EXPECT_EQ(scores_folder(), ".");
  } else if (expected == "build") {
    EXPECT_EQ(file_path("scores.dat"), (build() / "scores.dat").string());
  } else if (expected == "xdg") {
    EXPECT_EQ(file_path("scores.dat"), (root_ / "xdg" / "vortelix" / "scores.dat").string());
  } else {
    // A table named outright comes back exactly as given, so "mine.dat" stays relative.
    EXPECT_STREQ(file_path("scores.dat"), c.expected);
  }
}

// The table stays in the working folder only when all three are there. With brick1.dat and
// brick4.dat but no brick2.dat, the build copy's table goes to the build folder.
const std::vector<const char*> kAllData = {"brick1.dat", "brick2.dat", "brick4.dat"};

// A scores.dat lying in the working folder does not draw the table there by itself; the data files
// decide. A table named outright wins even over a full set of data. The lambda turns each case's
// text into its test name.
INSTANTIATE_TEST_SUITE_P(
    Copies, TableLives,
    ::testing::Values(
        TableCase{"BuildCopyInAFolderOfItsData", kAllData, false, nullptr, "."},
        TableCase{"BuildCopyElsewhere", {}, false, nullptr, "build"},
        TableCase{"BuildCopyBesideAPlantedTable", {"scores.dat"}, false, nullptr, "build"},
        TableCase{"BuildCopyWithSomeOfTheDataHere", {"brick1.dat", "brick4.dat", "scores.dat"}, false, nullptr,
                  "build"},
        TableCase{"InstalledCopyInAFolderOfItsData", kAllData, true, nullptr, "."},
        TableCase{"InstalledCopyElsewhere", {}, true, nullptr, "xdg"},
        TableCase{"InstalledCopyBesideAPlantedTable", {"brick2.dat", "scores.dat"}, true, nullptr, "xdg"},
        TableCase{"NamedOutright", kAllData, true, "/var/games/vortelix.scores", "/var/games/vortelix.scores"},
        TableCase{"NamedOutrightRelative", {}, false, "mine.dat", "mine.dat"}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.what); });

// The tree is found from the executable alone: wherever it was installed
// or moved to, through a link too (the kernel names the real file).
TEST_F(FilesTest, AMovedInstallationFindsItsDataBesideItsBinFolder) {
  const fs::path moved = root_ / "elsewhere" / "games";
  // A rename does not create missing parents, so "elsewhere" has to exist first.
  fs::create_directories(moved.parent_path());
  fs::rename(prefix(), moved);
  env_["XDG_DATA_HOME"] = (root_ / "xdg").string();
  // run_installed would name the old prefix, which is gone after the rename, so the path is built
  // from the new place.
  search_.executable = (moved / "bin" / "vortelix").string();
  locate_files(search_);
  EXPECT_EQ(file_path("brick2.dat"), (moved / "share" / "vortelix" / "brick2.dat").string());
  EXPECT_EQ(file_path("scores.dat"), (root_ / "xdg" / "vortelix" / "scores.dat").string());
}

TEST_F(FilesTest, AnotherLayoutIsFollowedByItsRelativePath) {
  fs::create_directories(root_ / "usr" / "games");
  fs::create_directories(root_ / "usr" / "share" / "games" / "vortelix");
  touch(root_ / "usr" / "share" / "games" / "vortelix" / "brick1.dat");
  search_.executable = (root_ / "usr" / "games" / "vortelix").string();
  // Taken from the executable's folder: usr/games and ../share/games/vortelix give
  // usr/share/games/vortelix. The paths are compared as text, so the ".." must be resolved in the
  // result.
  search_.dataFromBin = "../share/games/vortelix";
  locate_files(search_);
  EXPECT_EQ(file_path("brick1.dat"), (root_ / "usr" / "share" / "games" / "vortelix" / "brick1.dat").string());
  EXPECT_STREQ(file_path("brick2.dat"), "brick2.dat");
}

// A folder or a pipe by the name is opened and fails as a missing file
// does; the copy beside the game does not stand in for it.
TEST_F(FilesTest, WhateverBearsTheNameInTheCurrentDirectoryIsTheOneOpened) {
  fs::create_directory(work() / "brick1.dat");
  // The link points at nothing. A check that follows links would report no such file and choose
  // the build copy; the link itself has to count.
  fs::create_symlink(work() / "nowhere", work() / "brick2.dat");
  run_from_build_folder();
  EXPECT_STREQ(file_path("brick1.dat"), "brick1.dat");
  EXPECT_STREQ(file_path("brick2.dat"), "brick2.dat");
  EXPECT_EQ(file_path("brick4.dat"), (build() / "brick4.dat").string());
}

TEST_F(FilesTest, AnUnknownExecutableKeepsToTheCurrentDirectory) {
  // HOME is still set here, yet scores.dat keeps its bare name: without an executable path the
  // user's folder is not used either.
  search_.executable.clear();
  locate_files(search_);
  for (const char* name : {"brick1.dat", "brick2.dat", "brick4.dat", "scores.dat"}) {
    EXPECT_STREQ(file_path(name), name);
  }
}

TEST_F(FilesTest, AFileFoundNowhereKeepsItsNameSoItsOpeningFailsAsBefore) {
  // The build folder still holds a brick4.dat, but a search from the installed executable does not
  // turn to it.
  fs::remove(installed_data() / "brick4.dat");
  run_installed();
  EXPECT_STREQ(file_path("brick4.dat"), "brick4.dat");
  EXPECT_EQ(file_path("brick2.dat"), (installed_data() / "brick2.dat").string());
}

struct FolderCase {
  // A leading slash marks a path to be placed under the scratch folder; other text is passed on
  // unchanged.
  const char* xdg;  // null: unset
  bool home;
  const char* expected;  // under the scratch folder; null: the current directory
};

class UsersFolder : public FilesTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(UsersFolder, FollowsXdgDataHomeThenHome) {
  const FolderCase& c = GetParam();
  // The slash is skipped because joining an absolute path to root_ would replace root_ altogether.
  // So "/data" becomes root_/data, while "" and "relative/data" go through as they are.
  if (c.xdg != nullptr) env_["XDG_DATA_HOME"] = c.xdg[0] == '/' ? (root_ / (c.xdg + 1)).string() : c.xdg;
  if (!c.home) env_.erase("HOME");
  run_installed();
  if (c.expected == nullptr) {
    EXPECT_STREQ(file_path("scores.dat"), "scores.dat");
  } else {
    EXPECT_EQ(file_path("scores.dat"), (root_ / c.expected / "scores.dat").string());
  }
}

// An empty or relative XDG_DATA_HOME counts as unset and HOME is used; with neither variable the
// bare name is left. The cases have no names, so tests are numbered from 0 and number 3 is the
// relative path.
INSTANTIATE_TEST_SUITE_P(Variables, UsersFolder,
                         ::testing::Values(FolderCase{"/data", true, "data/vortelix"},
                                           FolderCase{nullptr, true, "home/.local/share/vortelix"},
                                           FolderCase{"", true, "home/.local/share/vortelix"},
                                           FolderCase{"relative/data", true, "home/.local/share/vortelix"},
                                           FolderCase{"/data", false, "data/vortelix"},
                                           FolderCase{nullptr, false, nullptr}));

TEST_F(FilesTest, TheTableIsWrittenAndReadInTheUsersFolder) {
  env_["XDG_DATA_HOME"] = (root_ / "xdg").string();
  run_installed();
  const fs::path table = root_ / "xdg" / "vortelix" / "scores.dat";
  Highs.file = file_path("scores.dat");
  // The first Load finds no table and returns 0, but leaves a new file behind, as the next check
  // shows.
  ASSERT_EQ(Highs.Load(), 0);
  ASSERT_TRUE(fs::exists(table));
  ASSERT_EQ(Highs.Update(4200, "ACE"), 1);
  EXPECT_FALSE(fs::exists(table.string() + ".tmp"));
  EXPECT_FALSE(fs::exists(work() / "scores.dat"));
  // Clearing the score in memory means the 4200 seen below can only have come from the file.
  Highs.scores[0] = 0;
  ASSERT_EQ(Highs.Load(), 1);
  EXPECT_EQ(Highs.scores[0], 4200);
  EXPECT_STREQ(Highs.names[0].data(), "ACE");
  // Highs and newEntry are globals that other tests share, so they are put back by hand.
  newEntry = 0;
  Highs.file = "scores.dat";
}

}  // namespace
