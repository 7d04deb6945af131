#include "host/scaler.h"

#include <algorithm>
#include <climits>

#include "kit/video.h"

namespace host {

namespace {

// weight / 256 of b, the rest of a, in each of the four bytes at once: two
// bytes at a time fit 16 bits apart with room for the products.
uint32_t blend(uint32_t a, uint32_t b, int weight) {
  if (weight == 0) return a;
  const uint32_t w = uint32_t(weight), v = 256 - w;
  uint32_t even = ((a & 0x00FF00FF) * v + (b & 0x00FF00FF) * w + 0x00800080) >> 8 & 0x00FF00FF;
  uint32_t odd = ((a >> 8 & 0x00FF00FF) * v + (b >> 8 & 0x00FF00FF) * w + 0x00800080) & 0xFF00FF00;
  return even | odd;
}

uint32_t* row_at(uint32_t* out, int pitch, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + int64_t(y) * pitch);
}

}  // namespace

PictureScaler::Axis::Axis(int page_size, int prescale, int dest_origin, int dest_size, int drawable_size,
                          bool smooth)
    : origin(dest_origin), begin(page_size, INT_MAX), end(page_size, INT_MIN) {
  const int64_t stretched = int64_t(page_size) * prescale;
  const int64_t twice_dest = 2 * int64_t(dest_size);
  for (int i = start(); i < std::min(dest_origin + dest_size, drawable_size); ++i) {
    const int64_t centre = 2 * int64_t(i - dest_origin) + 1;
    Tap tap{};
    if (smooth) {
      // The centre of window pixel j lies at (j + 0.5) * stretched / dest - 0.5
      // in the prescaled picture; doubled so that it stays whole.
      const int64_t at = std::max<int64_t>(0, centre * stretched - dest_size);
      const int64_t left = std::min(at / twice_dest, stretched - 1);
      const int64_t right = std::min(left + 1, stretched - 1);
      tap.first = int(left / prescale);
      tap.second = int(right / prescale);
      if (tap.first != tap.second) tap.weight = int(at % twice_dest * 256 / twice_dest);
    } else {
      tap.first = tap.second = int(std::min<int64_t>(centre * page_size / twice_dest, page_size - 1));
    }
    taps.push_back(tap);
    // A page column given no weight is not read.
    for (int k : {tap.first, tap.weight != 0 ? tap.second : tap.first}) {
      begin[k] = std::min(begin[k], i);
      end[k] = std::max(end[k], i + 1);
    }
  }
}

PictureScaler::PictureScaler(Scale scale, int width, int height)
    : width_(width),
      height_(height),
      geometry_(picture_geometry(scale, width, height)),
      columns_(kit::kPageWidth, geometry_.prescale_x, geometry_.dest.x, geometry_.dest.w, width, scale == Scale::sharp),
      rows_(kit::kPageHeight, geometry_.prescale_y, geometry_.dest.y, geometry_.dest.h, height, scale == Scale::sharp) {}

Rect PictureScaler::reach(const Rect& region) const {
  auto span = [](const Axis& axis, int from, int count, int* lo, int* hi) {
    *lo = INT_MAX;
    *hi = INT_MIN;
    for (int k = std::max(from, 0); k < std::min<int>(from + count, int(axis.begin.size())); ++k) {
      *lo = std::min(*lo, axis.begin[k]);
      *hi = std::max(*hi, axis.end[k]);
    }
    return *lo < *hi;
  };
  int x0, x1, y0, y1;
  if (!span(columns_, region.x, region.w, &x0, &x1) || !span(rows_, region.y, region.h, &y0, &y1)) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

void PictureScaler::draw(const uint32_t* page, const Rect& area, uint32_t* out, int pitch) const {
  for (int y = area.y; y < area.y + area.h; ++y) {
    const Tap& down = rows_.tap(y);
    uint32_t* to = row_at(out, pitch, y);
    // Most window rows repeat the one above them.
    if (y > area.y && down == rows_.tap(y - 1)) {
      std::copy_n(row_at(out, pitch, y - 1) + area.x, area.w, to + area.x);
      continue;
    }
    const uint32_t* upper = page + down.first * kit::kPageWidth;
    const uint32_t* lower = page + down.second * kit::kPageWidth;
    for (int x = area.x; x < area.x + area.w; ++x) {
      const Tap& across = columns_.tap(x);
      uint32_t colour = blend(upper[across.first], upper[across.second], across.weight);
      if (down.weight != 0) {
        colour = blend(colour, blend(lower[across.first], lower[across.second], across.weight), down.weight);
      }
      to[x] = colour;
    }
  }
}

void PictureScaler::draw_all(const uint32_t* page, uint32_t black, uint32_t* out, int pitch) const {
  const Rect picture{columns_.start(), rows_.start(), columns_.stop() - columns_.start(),
                     rows_.stop() - rows_.start()};
  for (int y = 0; y < height_; ++y) {
    uint32_t* to = row_at(out, pitch, y);
    if (y < picture.y || y >= picture.y + picture.h) {
      std::fill(to, to + width_, black);
    } else {
      std::fill(to, to + picture.x, black);
      std::fill(to + picture.x + picture.w, to + width_, black);
    }
  }
  draw(page, picture, out, pitch);
}

}  // namespace host
