// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/scaler.h"

#include <algorithm>
#include <climits>

#include "kit/video.h"

namespace host {

namespace {

// weight / 256 of b, the rest of a, in each of the four bytes at once: two
// bytes at a time fit 16 bits apart with room for the products. A weight of
// 0 gives exactly a.
uint32_t blend(uint32_t a, uint32_t b, int weight) {
  const uint32_t w = uint32_t(weight), v = 256 - w;
  uint32_t even = ((a & 0x00FF00FF) * v + (b & 0x00FF00FF) * w + 0x00800080) >> 8 & 0x00FF00FF;
  uint32_t odd = ((a >> 8 & 0x00FF00FF) * v + (b >> 8 & 0x00FF00FF) * w + 0x00800080) & 0xFF00FF00;
  return even | odd;
}

// blend() over whole rows, byte by byte, which is the same sum: the loop
// the compiler turns into vector instructions.
void blend_rows(const uint32_t* a, const uint32_t* b, int weight, uint32_t* out, int count) {
  const auto* from_a = reinterpret_cast<const uint8_t*>(a);
  const auto* from_b = reinterpret_cast<const uint8_t*>(b);
  auto* to = reinterpret_cast<uint8_t*>(out);
  const uint16_t w = uint16_t(weight), v = uint16_t(256 - weight);
  for (int i = 0; i < 4 * count; ++i) to[i] = uint8_t((from_a[i] * v + from_b[i] * w + 128) >> 8);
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
    blends = blends || tap.weight != 0;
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
      rows_(kit::kPageHeight, geometry_.prescale_y, geometry_.dest.y, geometry_.dest.h, height, scale == Scale::sharp),
      across_{std::vector<uint32_t>(columns_.taps.size()), std::vector<uint32_t>(columns_.taps.size())} {}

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

// Window rows are blends of at most two page rows, each enlarged across
// the area once however many window rows read it.
void PictureScaler::draw(const uint32_t* page, const Rect& area, uint32_t* out, int pitch) const {
  if (area.w <= 0) return;
  held_ = {-1, -1};
  for (int y = area.y; y < area.y + area.h; ++y) {
    const Tap& down = rows_.tap(y);
    uint32_t* to = row_at(out, pitch, y) + area.x;
    // Most window rows repeat the one above them.
    if (y > area.y && down == rows_.tap(y - 1)) {
      std::copy_n(row_at(out, pitch, y - 1) + area.x, area.w, to);
      continue;
    }
    const uint32_t* upper = enlarged(page, down.first, -1, area);
    if (down.weight == 0) {
      std::copy_n(upper, area.w, to);
      continue;
    }
    const uint32_t* lower = enlarged(page, down.second, down.first, area);
    blend_rows(upper, lower, down.weight, to, area.w);
  }
}

const uint32_t* PictureScaler::enlarged(const uint32_t* page, int row, int keep, const Rect& area) const {
  for (int s = 0; s < 2; ++s) {
    if (held_[s] == row) return across_[s].data();
  }
  const int s = held_[0] == keep ? 1 : 0;
  held_[s] = row;
  const uint32_t* from = page + row * kit::kPageWidth;
  const Tap* taps = &columns_.tap(area.x);
  uint32_t* to = across_[s].data();
  if (columns_.blends) {
    for (int i = 0; i < area.w; ++i) to[i] = blend(from[taps[i].first], from[taps[i].second], taps[i].weight);
  } else {
    for (int i = 0; i < area.w; ++i) to[i] = from[taps[i].first];
  }
  return to;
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
