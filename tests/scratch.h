// SPDX-License-Identifier: GPL-2.0-or-later
// Scratch files for tests: a fresh folder under the temporary folder
// (TMPDIR when it is set), unique to the test, so that suites run at once
// never meet, and removed with everything in it at the end.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test {

// A name in the temporary folder that no other process's test takes.
inline std::string scratch_file(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("vortelix-" + std::to_string(getpid()) + "-" + name)).string();
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortelix-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

  // A path no one can create, root included: its folder would have to be
  // made inside a regular file.
  std::string uncreatable(const std::string& name) const {
    const std::string plain = file("a-regular-file");
    std::ofstream{plain};
    return plain + "/folder/" + name;
  }

 private:
  std::string path_;
};

}  // namespace test
