// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/host.h"
#include "kit/image.h"

#include <cstddef>
#include <cstring>

#include "kit/screen.h"
#include "kit/video.h"

using kit::screen::state;

namespace kit::image {

int pixels_per_byte(int mode) {
  switch (mode) {
    case 4:
      return 4;
    case 13:
      return 2;
    default:
      return 1;
  }
}

namespace {

// Where an image of `height` rows anchored at the graphics cursor puts
// byte `b`, pixel `k` of row `r`, and how that pixel sits in its byte.
struct Layout {
  int per_byte;
  int bits;
  uint8_t mask;
  int64_t left;
  int64_t top;

  explicit Layout(int height)
      : per_byte(pixels_per_byte(state().mode)),
        bits(8 / per_byte),
        mask(static_cast<uint8_t>((1 << bits) - 1)),
        left(state().x),
        top(int64_t{state().y} - height + 1) {}

  int shift(int k) const { return 8 - bits * (k + 1); }
  int64_t x(int b, int k) const { return left + int64_t{b} * per_byte + k; }
};

// Eight pixels of a byte each at a time: 0xFF in every byte that is not 0
// (the high bit of each such byte, found without a carry into the next,
// spread over its byte).
uint64_t opaque_bytes(uint64_t pixels) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t high = (pixels | ((pixels & kLow7) + kLow7)) & ~kLow7;
  return (high >> 7) * 0xFF;
}

// Draws `count` (up to 8) pixels of a byte each at once, those of colour 0
// left as they are; true when any was drawn.
inline bool draw_opaque(uint8_t* pixel, const uint8_t* bytes, std::size_t count) {
  uint64_t sprite = 0, shown = 0;
  std::memcpy(&sprite, bytes, count);
  const uint64_t opaque = opaque_bytes(sprite);
  if (opaque == 0) return false;
  std::memcpy(&shown, pixel, count);
  shown = (shown & ~opaque) | sprite;
  std::memcpy(pixel, &shown, count);
  return true;
}

// A row of a byte a pixel; true when any pixel was drawn. Drawing a pixel
// again changes nothing, so the row's end is one more step that may overlap
// the step before it, with no tail of single bytes.
inline bool draw_row(uint8_t* pixel, const uint8_t* bytes, int width) {
  bool any = false;
  if (width >= 8) {
    for (int b = 0; b + 8 < width; b += 8) any = draw_opaque(pixel + b, bytes + b, 8) || any;
    return draw_opaque(pixel + width - 8, bytes + width - 8, 8) || any;
  }
  if (width >= 4) {
    any = draw_opaque(pixel, bytes, 4);
    return draw_opaque(pixel + width - 4, bytes + width - 4, 4) || any;
  }
  for (int b = 0; b < width; ++b) {
    if (bytes[b] == 0) continue;
    pixel[b] = bytes[b];
    any = true;
  }
  return any;
}

bool on_page(int64_t x, int64_t y) { return x >= 0 && x < kPageWidth && y >= 0 && y < kPageHeight; }

}  // namespace
}  // namespace kit::image

long fg_imagesiz(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const long per_byte = kit::image::pixels_per_byte(state().mode);
  return (width + per_byte - 1) / per_byte * height;
}

void fg_getimage(uint8_t* image, int byteWidth, int height) {
  const uint8_t* page = kit::page_pixels(state().active);
  if (image == nullptr || page == nullptr || byteWidth <= 0 || height <= 0) return;
  const kit::image::Layout layout(height);
  for (int r = 0; r < height; ++r) {
    const int64_t y = layout.top + r;
    for (int b = 0; b < byteWidth; ++b) {
      uint8_t byte = 0;
      for (int k = 0; k < layout.per_byte; ++k) {
        const int64_t x = layout.x(b, k);
        if (!kit::image::on_page(x, y)) continue;
        byte |= static_cast<uint8_t>((page[y * kit::kPageWidth + x] & layout.mask) << layout.shift(k));
      }
      image[static_cast<std::size_t>(r) * byteWidth + b] = byte;
    }
  }
}

void fg_drwimage(const uint8_t* image, int byteWidth, int height) {
  uint8_t* page = kit::screen::drawable(state().active);
  if (image == nullptr || page == nullptr || byteWidth <= 0 || height <= 0) return;
  const kit::image::Layout layout(height);
  bool any = false;
  // Sprites are drawn many times a frame: rows off the page and bytes of
  // transparent pixels only are passed over whole.
  for (int r = 0; r < height; ++r) {
    const int64_t y = layout.top + r;
    if (y < 0 || y >= kit::kPageHeight) continue;
    uint8_t* line = page + y * kit::kPageWidth;
    const uint8_t* bytes = image + static_cast<std::size_t>(r) * byteWidth;
    // A byte a pixel, the row wholly on the page: each byte is its pixel.
    if (layout.per_byte == 1 && layout.left >= 0 && layout.left + byteWidth <= kit::kPageWidth) {
      any = kit::image::draw_row(line + layout.left, bytes, byteWidth) || any;
      continue;
    }
    for (int b = 0; b < byteWidth; ++b) {
      const uint8_t byte = bytes[b];
      if (byte == 0) continue;
      for (int k = 0; k < layout.per_byte; ++k) {
        const uint8_t value = (byte >> layout.shift(k)) & layout.mask;
        const int64_t x = layout.x(b, k);
        if (value == 0 || x < 0 || x >= kit::kPageWidth) continue;
        line[x] = value;
        any = true;
      }
    }
  }
  if (any) {
    kit::screen::written(state().active, layout.left, layout.x(byteWidth - 1, layout.per_byte - 1), layout.top,
                         layout.top + height - 1);
  }
}
