// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/picture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "kit/data_file.h"
#include "kit/screen.h"
#include "kit/video.h"

namespace kit::picture {

RunPainter::RunPainter(uint8_t* page, int x0, int y0, int width) : page_(page), x0_(x0), width_(width), y_(y0) {}

bool RunPainter::finished() const { return width_ <= 0 || y_ < 0; }

void RunPainter::feed(const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size && !finished(); ++i) {
    // Bytes are 0 to 255, so -1 can mean that no colour value is waiting for its count.
    if (pending_ < 0) {
      pending_ = bytes[i];
    } else {
      paint(static_cast<uint8_t>(pending_), bytes[i]);
      pending_ = -1;
    }
  }
}

// A run fills the rest of its row and goes on at the row's left end one row
// up, as often as it needs to.
void RunPainter::paint(uint8_t value, int count) {
  while (count > 0 && !finished()) {
    // With width 10, column 8 and count 5, two pixels end this row and three begin the row above.
    const int64_t length = std::min<int64_t>(count, width_ - column_);
    // Rows below the page use up their pixels undrawn, because later rows may still climb onto it.
    if (y_ < kPageHeight) {
      const int64_t first = std::max<int64_t>(x0_ + column_, 0);
      const int64_t last = std::min<int64_t>(x0_ + column_ + length - 1, kPageWidth - 1);
      uint8_t* row = page_ + y_ * kPageWidth;
      for (int64_t x = first; x <= last; ++x) row[x] = screen::picture_value(value, static_cast<int>(x), static_cast<int>(y_));
      painted_ |= first <= last;
    }
    count -= static_cast<int>(length);
    column_ += length;
    if (column_ == width_) {
      column_ = 0;
      --y_;
    }
  }
}

}  // namespace kit::picture

namespace {

// A page of 320 x 200 pixels in runs of one pixel takes 128000 bytes; a
// file many times that is no picture the program can show.
constexpr size_t kMaxPictureBytes = 1024 * 1024;

}  // namespace

int fg_dispfile(const char* name, int width, int /*format*/) {
  if (name == nullptr) return 1;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(kit::open_data_file(name, kMaxPictureBytes), &std::fclose);
  if (!file) return 1;
  const kit::screen::State& s = kit::screen::state();
  uint8_t* page = kit::screen::drawable(s.active);
  std::array<uint8_t, 4096> buffer;
  size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
  // A directory opens but cannot be read.
  if (got == 0 && std::ferror(file.get())) return 1;
  if (page == nullptr) return 0;
  kit::picture::RunPainter painter(page, s.x, s.y, width);
  while (got > 0 && !painter.finished()) {
    painter.feed(buffer.data(), got);
    got = std::fread(buffer.data(), 1, buffer.size(), file.get());
  }
  if (painter.painted()) kit::screen::written(s.active);
  return 0;
}
