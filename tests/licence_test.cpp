// SPDX-License-Identifier: GPL-2.0-or-later
// Every source file and script names its licence in its first lines, so that
// whoever takes one file out of the tree (a packager, a reader of a patch)
// knows its terms; the terms themselves are in COPYING.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLicence = "SPDX-License-Identifier: GPL-2.0-or-later";

bool is_source(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".cpp", ".h", ".js", ".py", ".cmake", ".sh", ".html", ".in"};
  return kExtensions.count(path.extension().string()) > 0 || path.parent_path().filename() == "scripts";
}

// The first five lines: room for a shebang, an XML declaration or a doctype.
std::string head_of(const fs::path& path) {
  std::ifstream in(path);
  std::string head, line;
  for (int i = 0; i < 5 && std::getline(in, line); ++i) head += line + "\n";
  return head;
}

TEST(Licence, EverySourceFileAndScriptNamesIt) {
  const fs::path root = VORTELIX_SOURCE_DIR;
  ASSERT_TRUE(fs::is_regular_file(root / "COPYING"));
  int seen = 0;
  for (const char* folder : {"src", "tests", "tools", "bench", "fuzz", "scripts", "install"}) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string relative = fs::relative(e.path(), root).string();
      if (!e.is_regular_file() || relative.rfind("tests/golden/", 0) == 0 ||
          relative.rfind("tests/fuzz/corpus/", 0) == 0 || !is_source(e.path())) {
        continue;
      }
      // What software centres show is under its own metadata licence.
      const char* wanted = relative.find(".metainfo.") != std::string::npos ? "SPDX-License-Identifier: FSFAP" : kLicence;
      EXPECT_NE(head_of(e.path()).find(wanted), std::string::npos) << relative;
      ++seen;
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
