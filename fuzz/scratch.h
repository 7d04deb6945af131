// SPDX-License-Identifier: GPL-2.0-or-later
// A private directory for the files the targets write, made at first use
// and removed at exit.
#pragma once

#include <string>

namespace fuzz {

const std::string& scratch_dir();

// The scratch directory is the current directory for the lifetime of this
// object; the directory before it is restored after it.
class InScratchDir {
 public:
  InScratchDir();
  ~InScratchDir();
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;

 private:
  int previous_;
};

// Replaces the file `name` in the scratch directory with the bytes; aborts
// when it cannot, since the target would test nothing then.
std::string write_scratch_file(const char* name, const void* data, size_t size);

}  // namespace fuzz
