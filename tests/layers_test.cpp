// SPDX-License-Identifier: GPL-2.0-or-later
// The lower layers of the source tree include only what lies below them, so
// that the fatal-error exit, the kit, the display and the high-score table
// never reach up into the game: a table of each folder and the folders its
// files may include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Layer {
  const char* folder;
  std::set<std::string> may_include;
};

const Layer kLayers[] = {
    {"core", {"core"}},
    {"kit", {"kit"}},
    {"display", {"core", "display", "kit"}},
    {"input", {"input", "kit"}},
    {"menu", {"core", "display", "input", "kit", "menu"}},
    {"scores", {"core", "display", "input", "kit", "menu", "scores"}},
};

TEST(Layers, LowerFoldersIncludeNothingAboveThem) {
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  for (const Layer& layer : kLayers) {
    const fs::path folder = fs::path(VORTELIX_SOURCE_DIR) / "src" / layer.folder;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      std::ifstream in(e.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (std::regex_search(line, m, include)) {
          EXPECT_EQ(layer.may_include.count(m[1].str()), 1u) << e.path().filename() << ": " << line;
        }
      }
    }
  }
}

}  // namespace
