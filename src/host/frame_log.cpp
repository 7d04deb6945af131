// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frame_log.h"
#include "kit/host.h"
#include "kit/plain_text.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace host {
namespace {
constexpr size_t kPixels = static_cast<size_t>(kit::kPageWidth) * kit::kPageHeight;
}

uint64_t fnv1a(const kit::Rgb* pixels, size_t count) {
  uint64_t hash = 0xcbf29ce484222325u;
  auto mix = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3u;
  };
  for (size_t i = 0; i < count; ++i) {
    mix(pixels[i].r);
    mix(pixels[i].g);
    mix(pixels[i].b);
  }
  return hash;
}

FrameLog::~FrameLog() { close(); }

bool FrameLog::open(const std::string& path, std::string* error) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    *error = kit::plain_text(path) + ": cannot create the frames log (" + std::strerror(errno) + ")";
    return false;
  }
  path_ = path;
  error_.clear();
  logged_any_ = false;
  shown_.assign(kPixels, kit::Rgb{});
  scratch_.assign(kPixels, kit::Rgb{});
  return true;
}

// The generation tells cheaply that nothing can have changed; when it moved,
// the picture itself decides, as a change may end where it began.
void FrameLog::on_refresh(int64_t refresh) {
  if (file_ == nullptr) return;
  const uint64_t generation = kit::visual_generation();
  if (logged_any_ && generation == generation_) return;
  generation_ = generation;
  kit::page_rgb(0, scratch_.data());
  if (logged_any_ && std::memcmp(scratch_.data(), shown_.data(), kPixels * sizeof(kit::Rgb)) == 0) return;
  shown_.swap(scratch_);
  logged_any_ = true;
  // Line by line, so that the log is complete however the program ends.
  std::fprintf(file_, "%" PRId64 " %016" PRIx64 "\n", refresh, fnv1a(shown_.data(), kPixels));
  if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
}

void FrameLog::fail(int error) {
  if (error_.empty()) error_ = path_ + ": cannot write the frames log (" + std::strerror(error) + ")";
  std::fclose(file_);
  file_ = nullptr;
}

bool FrameLog::close() {
  if (file_ != nullptr && std::fclose(file_) != 0 && error_.empty()) {
    error_ = path_ + ": cannot write the frames log (" + std::strerror(errno) + ")";
  }
  file_ = nullptr;
  return error_.empty();
}

}  // namespace host
