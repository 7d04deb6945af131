// SPDX-License-Identifier: GPL-2.0-or-later
// Every committed seed and every input that once broke a reader goes
// through its fuzz target's body again, so the ordinary tests (and their
// sanitizer build) keep them working without libFuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries.h"
#include "kit/host.h"

namespace fs = std::filesystem;

namespace {

struct Target {
  const char* name;
  void (*entry)(const uint8_t*, size_t);
};

const fs::path kFuzzDir = fs::path(VORTELIX_SOURCE_DIR) / "tests" / "fuzz";

std::vector<fs::path> inputs(const fs::path& dir) {
  std::vector<fs::path> files;
  if (fs::is_directory(dir)) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  return files;
}

std::vector<uint8_t> bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplay : public ::testing::TestWithParam<Target> {
 protected:
  void TearDown() override { kit::reset(); }

  void replay(const fs::path& dir) {
    for (const fs::path& file : inputs(dir)) {
      // A broken promise aborts the process: the last name shown is the input.
      std::cerr << "replaying " << file.string() << '\n';
      const std::vector<uint8_t> data = bytes_of(file);
      GetParam().entry(data.data(), data.size());
    }
  }
};

TEST_P(CorpusReplay, SeedsAndCrashesPass) {
  const fs::path corpus = kFuzzDir / "corpus" / GetParam().name;
  ASSERT_FALSE(inputs(corpus).empty()) << corpus;
  replay(corpus);
  replay(kFuzzDir / "crashes" / GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay,
                         ::testing::Values(Target{"picture", fuzz::picture}, Target{"sounds", fuzz::sounds},
                                           Target{"hiscores", fuzz::hiscores}, Target{"music", fuzz::music},
                                           Target{"script", fuzz::script},
                                           Target{"strng", fuzz::strng}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
