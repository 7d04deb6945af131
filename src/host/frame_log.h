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
  // A refresh listener; logs nothing once closed.
  void on_refresh(int64_t refresh);
  void close();

 private:
  std::FILE* file_ = nullptr;
  bool logged_any_ = false;
  uint64_t generation_ = 0;
  std::vector<kit::Rgb> shown_;
  std::vector<kit::Rgb> scratch_;
};

}  // namespace host
