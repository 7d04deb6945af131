// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/owned_link.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder tree of a/b and other, in which links are made and then resolved
// with kit::follow_owned_links. The tree is removed afterwards.
class OwnedLink : public ::testing::Test {
 protected:
  void SetUp() override {
    // Under /tmp rather than TMPDIR: a folder every user can reach, which TMPDIR need not be.
    std::string pattern = "/tmp/vortelix-link-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern holds the real name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // mkdtemp creates the folder for its owner alone; other users need to pass through it in the
    // test that switches to nobody.
    ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
    fs::create_directories(root_ + "/a/b");
    fs::create_directories(root_ + "/other");
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing.
    fs::remove_all(root_, ignored);
  }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }
  void link(const std::string& rel, const std::string& to) const {
    ASSERT_EQ(symlink(to.c_str(), path(rel).c_str()), 0);
  }

  std::string root_;
};

struct Case {
  const char* name;
  std::vector<std::pair<const char*, const char*>> links;  // made in order
  const char* asked;
  const char* found;  // below the scratch folder; "/..." stands as it is
};

// Adds the parameter to the shared fixture here, so that plain TEST_F tests can use OwnedLink
// without one.
class OwnedLinkCases : public OwnedLink, public ::testing::WithParamInterface<Case> {};

TEST_P(OwnedLinkCases, FollowsToTheFileNamed) {
  const Case& c = GetParam();
  for (const auto& [at, to] : c.links) link(at, to);
  const std::string found = c.found[0] == '/' ? c.found : path(c.found);
  EXPECT_EQ(kit::follow_owned_links(path(c.asked)), found);
}

// Expected paths keep their ".." parts, because a relative target is joined to its link's folder
// as text. In the chain, a/b/conf leads to a/b/../hop, then a/b/../../other/last, then
// a/b/../../other/conf.
const Case kCases[] = {
    {"AFileIsItself", {}, "a/b/conf", "a/b/conf"},
    {"AMissingFileIsItself", {}, "a/b/none", "a/b/none"},
    {"ARelativeLinkIsReadFromItsOwnFolder", {{"a/b/conf", "../../other/conf"}}, "a/b/conf",
     "a/b/../../other/conf"},
    {"AnAbsoluteLinkNamesItsTarget", {{"a/conf", "/dev/null"}}, "a/conf", "/dev/null"},
    {"AChainIsFollowedToItsEnd",
     {{"other/last", "conf"}, {"a/hop", "../other/last"}, {"a/b/conf", "../hop"}},
     "a/b/conf",
     "a/b/../../other/conf"},
    {"ADanglingLinkNamesTheFileToMake", {{"a/conf", "new/conf"}}, "a/conf", "a/new/conf"},
    // Forty hops from "a/one" around a loop of two lead back to it.
    {"ALoopEndsAfterItsBound", {{"a/one", "two"}, {"a/two", "one"}}, "a/one", "a/one"},
};

INSTANTIATE_TEST_SUITE_P(Links, OwnedLinkCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(OwnedLink, AStrangersLinkIsWhereThePathStops) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  link("a/conf", "../other/conf");
  link("a/hop", "conf");
  // lchown changes the link itself, where chown would go through to its target. The tester's own
  // link a/hop is followed, and the walk then stops at a/conf.
  ASSERT_EQ(lchown(path("a/conf").c_str(), 65534, 65534), 0);
  EXPECT_EQ(kit::follow_owned_links(path("a/hop")), path("a/conf"));
}

// Root's links are trusted by every player: a system's own setup may put
// them there.
TEST_F(OwnedLink, RootsLinkIsFollowedForAnotherPlayer) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and the user nobody";
  link("a/conf", "../other/conf");
  const std::string expected = path("a/../other/conf");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to change first: once the user is no longer root, setgid would be refused.
    // Exit code 2 tells a failed switch from a wrong path, which gives 1.
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    // _exit ends the child without running the exit handlers and buffered output it inherited from
    // the test program.
    _exit(kit::follow_owned_links(path("a/conf")) == expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
