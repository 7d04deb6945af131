// Golden replays: every folder here holds a script, the environment it runs
// with (env.txt, one NAME=value a line) and the trace and frames log that the
// game wrote for it when it last was meant to change. Each is replayed
// headless and both files must come out the same to the byte; a mismatch
// shows the start of a unified diff. scripts/update-golden writes them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../e2e/e2e.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(VORTELIX_SOURCE_DIR) / "tests" / "golden";
constexpr int kDiffLines = 60;

std::vector<std::string> replay_names() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(kGolden)) {
    if (e.is_directory()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> read_env(const fs::path& path) {
  std::vector<std::string> env;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') env.push_back(line);
  }
  return env;
}

// The first lines of `diff -u expected actual`.
std::string unified_diff(const std::string& expected, const std::string& actual) {
  const std::string command = "diff -u '" + expected + "' '" + actual + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "(diff could not be run)\n";
  std::string out;
  char line[4096];
  int lines = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    if (lines++ < kDiffLines) out += line;
  }
  pclose(pipe);
  if (lines > kDiffLines) out += "... (" + std::to_string(lines - kDiffLines) + " more diff lines)\n";
  return out;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ReplaysAsRecorded) {
  const fs::path folder = kGolden / GetParam();
  e2e::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  e2e::copy_data(dir);

  std::vector<std::string> env = read_env(folder / "env.txt");
  env.push_back("VORTELIX_DISPLAY=headless");
  env.push_back("VORTELIX_SCRIPT=" + (folder / "script.txt").string());
  env.push_back("VORTELIX_TRACE=" + dir.file("trace.txt"));
  env.push_back("VORTELIX_FRAMES=" + dir.file("frames.txt"));
  const e2e::Result result = e2e::run(dir, env);
  ASSERT_EQ(result.status, 0) << result.err;

  for (const char* name : {"trace.txt", "frames.txt"}) {
    const std::string expected = (folder / name).string();
    const std::string actual = dir.file(name);
    EXPECT_TRUE(e2e::read_file(expected) == e2e::read_file(actual))
        << name << " differs from the recorded one (scripts/update-golden records it anew):\n"
        << unified_diff(expected, actual);
  }
}

INSTANTIATE_TEST_SUITE_P(Replays, Golden, ::testing::ValuesIn(replay_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
