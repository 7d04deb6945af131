// SPDX-License-Identifier: GPL-2.0-or-later
// The frames log: one line "R HASH" for every refresh R whose shown picture
// differs from the one before, HASH being the 64-bit FNV-1a of the picture's
// R, G, B bytes row by row from the top, in 16 lower-case hex digits. The
// first refresh is always logged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/video.h"

namespace host {

uint64_t fnv1a(const kit::Rgb* pixels, size_t count);

class FrameLog {
 public:
  FrameLog() = default;
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  ~FrameLog();

  bool open(const std::string& path, std::string* error);
  // A refresh listener; logs nothing once closed, or once a line could not
  // be written.
  void on_refresh(int64_t refresh);
  // True when every line reached the file.
  bool close();
  // Why the log last opened could not be written, "PATH: cannot write the
  // frames log (REASON)"; empty while it could.
  const std::string& error() const { return error_; }

 private:
  void fail(int error);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
  bool logged_any_ = false;
  uint64_t generation_ = 0;
  std::vector<kit::Rgb> shown_;
  std::vector<kit::Rgb> scratch_;
};

}  // namespace host
