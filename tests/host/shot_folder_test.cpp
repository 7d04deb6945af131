// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/shot_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace host {
namespace {

namespace fs = std::filesystem;

// Checks where screenshots go and how their folder is made. The tests work up from parsing the
// text of a user-dirs.dirs file, through finding that file from HOME and XDG_CONFIG_HOME, to
// choosing between the pictures folder and the fallback, and at last to creating the folder. The
// parser takes text and a home path and needs no files; the other tests build a home of their own
// in a temporary folder and pass its variables through a lookup callback.
TEST(PicturesFolder, TakesOnlyThePlainFormsTheDesktopWrites) {
  // An empty folder means no usable entry was found. A trailing slash is dropped and the last of
  // several entries wins. $HOMEWORK begins with the letters of $HOME, so replacing the bare prefix
  // would wrongly give /home/pWORK/Pictures.
  const struct {
    const char* text;
    const char* folder;
  } cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       "/home/p/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n", "/home/p/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/Images\"\nXDG_PICTURES_DIR=\"$HOME/Later\"\n", "/home/p/Later"},
      // The desktop's way of saying there is none.
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", ""},
      {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", ""},
      {"", ""},
      // Anything a shell would make more of than the path it spells.
      {"XDG_PICTURES_DIR=\"$HOME/$(rm -rf ~)\"\n", ""},
      {"XDG_PICTURES_DIR=\"`id`/x\"\n", ""},
      {"XDG_PICTURES_DIR=\"$USER/Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=\"/a\\\"b\"\n", ""},
      {"XDG_PICTURES_DIR=\"/a\x1b[2Jb\"\n", ""},
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
      {"XDG_PICTURES_DIR=\"relative/Pictures\"\n", ""},
      {" XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pictures_folder_in(c.text, "/home/p"), c.folder) << c.text;
  // With no home known, the entry must not turn into /Pictures at the root of the file system.
  EXPECT_EQ(pictures_folder_in("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""), "");
}

class ShotFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "shot_folder_test_XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so the path is taken from the string
    // only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "home" / "config");
    // The folder is called config, not .config, so that finding the file there proves
    // XDG_CONFIG_HOME was used and not the default place.
    env_ = {{"HOME", (root_ / "home").string()}, {"XDG_CONFIG_HOME", (root_ / "home" / "config").string()}};
  }
  void TearDown() override { fs::remove_all(root_); }

  // The callback reads env_ when it is called, through the fixture, so changes a test makes to the
  // map beforehand are seen.
  Lookup lookup() const {
    return [this](const char* name) -> const char* {
      const auto it = env_.find(name);
      return it == env_.end() ? nullptr : it->second.c_str();
    };
  }
  void write_user_dirs(const std::string& text) const {
    std::ofstream(root_ / "home" / "config" / "user-dirs.dirs") << text;
  }

  fs::path root_;
  std::map<std::string, std::string> env_;
};

TEST_F(ShotFolder, AnInstalledCopyUsesThePicturesFolderTheDesktopNames) {
  write_user_dirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  // Only the pictures folder has to exist; the VORTELIX folder inside it is named in the answer
  // without being there.
  fs::create_directories(root_ / "home" / "Pictures");
  EXPECT_EQ(shot_folder(lookup(), true, "/data"), (root_ / "home" / "Pictures" / "VORTELIX").string());
  EXPECT_EQ(shot_folder(lookup(), false, "/data"), "/data");
}

TEST_F(ShotFolder, UserDirsInTheHomeConfigWithoutXdgConfigHome) {
  env_.erase("XDG_CONFIG_HOME");
  fs::create_directories(root_ / "home" / ".config");
  std::ofstream(root_ / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  EXPECT_EQ(pictures_folder(lookup()), (root_ / "home" / "Pictures").string());
}

TEST_F(ShotFolder, WithoutAPicturesFolderTheRuleIsAsBefore) {
  // No user-dirs.dirs has been written at this point, so there is nothing to name a pictures
  // folder.
  EXPECT_EQ(shot_folder(lookup(), true, "/data"), "/data");
  // Named, but not there.
  write_user_dirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  EXPECT_EQ(shot_folder(lookup(), true, "/data"), "/data");
}

TEST_F(ShotFolder, AUserDirsThatIsNoSmallRegularFileIsNotRead) {
  // The pictures folder exists, so an empty answer below can only come from the kind or size of
  // the file.
  fs::create_directories(root_ / "home" / "Pictures");
  const fs::path user_dirs = root_ / "home" / "config" / "user-dirs.dirs";
  // Opening a FIFO to read normally blocks until a writer comes, so a plain open would hang the
  // test here. /dev/zero, next, never reaches an end.
  ASSERT_EQ(mkfifo(user_dirs.c_str(), 0600), 0);
  EXPECT_EQ(pictures_folder(lookup()), "");
  fs::remove(user_dirs);
  fs::create_symlink("/dev/zero", user_dirs);
  EXPECT_EQ(pictures_folder(lookup()), "");
  fs::remove(user_dirs);
  // The entry itself is valid and the rest is one long comment line, so it is the size of about 20
  // kB that rules the file out.
  write_user_dirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n" + std::string(20000, '#'));
  EXPECT_EQ(pictures_folder(lookup()), "");
}

TEST_F(ShotFolder, IsMadeWithTheModesTheUmaskLeaves) {
  for (const mode_t mask : {022, 077}) {
    const fs::path folder = root_ / ("VORTELIX-" + std::to_string(mask));
    const mode_t before = umask(mask);
    const bool made = make_shot_folder(folder.string());
    // The mask belongs to the whole process, so it is put back before any assertion can leave the
    // test.
    umask(before);
    ASSERT_TRUE(made);
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // Mask 022 must give mode 0755 and mask 077 mode 0700.
    EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask);
    EXPECT_TRUE(make_shot_folder(folder.string())) << "one already there";
  }
  std::ofstream(root_ / "plain") << "a file";
  EXPECT_FALSE(make_shot_folder((root_ / "plain").string()));
  // A missing parent is not created along the way: only the last folder of the path is made.
  EXPECT_FALSE(make_shot_folder((root_ / "none" / "VORTELIX").string()));
}

}  // namespace
}  // namespace host
