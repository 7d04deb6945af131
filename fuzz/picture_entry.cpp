// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/entries.h"
#include "fuzz/scratch.h"
#include "kit/host.h"
#include "kit/picture.h"
#include "kit/screen.h"
#include "kit/video.h"

namespace fuzz {
namespace {

// Modes whose pages hold 256, 16 and dithered 4 colour values.
constexpr int kModes[] = {19, 13, 4};

// Reads the header of an input; bytes past its end read as 0, so that even
// an empty input is a picture.
class Header {
 public:
  Header(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t int32() {
    uint32_t v = 0;
    // The lowest byte comes first: 44, 1, 0, 0 gives 300. The cast precedes the shift so that a
    // high top byte does not shift into the sign bit of an int.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  size_t used() const { return at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

void picture(const uint8_t* data, size_t size) {
  Header header(data, size);
  const int mode = kModes[header.byte() % 3];
  const size_t cut = header.byte();
  const int x = header.int32();
  const int y = header.int32();
  const int width = header.int32();
  const uint8_t* runs = data + header.used();
  // A full header takes 14 bytes, so 20 bytes of input leave 6 for the runs. Reads past the end do
  // not count as used, which keeps this from wrapping below zero on short input.
  const size_t length = size - header.used();

  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  fg_setmode(mode);
  fg_allocate(1);
  fg_setpage(1);
  fg_move(x, y);
  const std::string path = write_scratch_file("picture.dat", runs, length);
  if (fg_dispfile(path.c_str(), width, 0) != 0) std::abort();

  std::vector<uint8_t> page(kit::screen::kPagePixels);
  kit::picture::RunPainter painter(page.data(), x, y, width);
  // The cut is 0 to 255 and is held to the length, so either piece may be empty. A cut inside a
  // run makes the painter carry its state from one feed to the next.
  const size_t first = std::min(cut, length);
  painter.feed(runs, first);
  painter.feed(runs + first, length - first);
  if (std::memcmp(page.data(), kit::page_pixels(1), page.size()) != 0) std::abort();
}

}  // namespace fuzz
