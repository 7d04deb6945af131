// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz/scratch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {
namespace {

// Gives the process one temporary directory, in which input bytes become files that code under
// test can open by name. The first call of scratch_dir creates it, and both the file writer and
// InScratchDir go through that call. Failures abort after printing the system's error.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortelix_fuzz_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the path is kept only after the call.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("vortelix fuzz: mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, as a destructor must not
    // throw.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& scratch_dir() {
  // Destroyed at normal exit only; an abort leaves the directory and its files behind.
  static const ScratchDir dir;
  return dir.path();
}

InScratchDir::InScratchDir() : previous_(open(".", O_RDONLY | O_DIRECTORY)) {
  if (previous_ < 0 || chdir(scratch_dir().c_str()) != 0) {
    std::perror("vortelix fuzz: entering the scratch directory");
    std::abort();
  }
}

InScratchDir::~InScratchDir() {
  if (fchdir(previous_) != 0) {
    std::perror("vortelix fuzz: leaving the scratch directory");
    std::abort();
  }
  close(previous_);
}

std::string write_scratch_file(const char* name, const void* data, size_t size) {
  const std::string path = scratch_dir() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool written = file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size);
  // Closing can fail too, when buffered bytes are flushed, so its result counts as part of the
  // write.
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

}  // namespace fuzz
