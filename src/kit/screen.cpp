// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/screen.h"

#include <algorithm>
#include <cstring>

#include "kit/shown.h"

namespace kit::screen {
namespace {

// Holds the one adapter state and the pages, one byte per pixel in rows of kPageWidth, and puts
// clipped fills and single pixels into them. A caller takes a page pointer from drawable or
// pixels, writes through it and then calls written, because fill and plot count nothing
// themselves. That call raises the page's write count; for the visual page it also raises the
// generation and passes the changed area on to shown.
State the_state;
std::array<std::array<uint8_t, kPagePixels>, kPageCount> pages;

bool valid_page(int page) { return page >= 0 && page < kPageCount; }

uint8_t rotate_left(uint8_t byte, int bits) {
  bits &= 7;
  if (bits == 0) return byte;
  return static_cast<uint8_t>((byte << bits) | (byte >> (8 - bits)));
}

}  // namespace

State& state() { return the_state; }

void reset() {
  const Adapter adapter = the_state.adapter;
  const uint64_t generation = the_state.generation;
  const std::array<uint64_t, kPageCount> writes = the_state.writes;
  // Assigning a fresh State would take the counters back to zero, where they might match a value a
  // reader remembers, so they are carried over and the write counts raised.
  the_state = State{};
  the_state.adapter = adapter;
  the_state.generation = generation;
  the_state.writes = writes;
  for (uint64_t& w : the_state.writes) ++w;
  for (auto& page : pages) page.fill(0);
  picture_changed();
}

void reset_mode(int mode) {
  State& s = the_state;
  s.mode = mode;
  s.visual = s.hidden = s.active = 0;
  s.color = 0;
  s.x = s.y = 0;
  s.row = s.column = 0;
  s.defcolor = default_defcolor();
  s.pattern = default_pattern();
  s.cga_palette = 0;
  s.cga_background = 0;
  pages[0].fill(0);
  ++s.writes[0];
  picture_changed();
}

uint8_t* drawable(int page) {
  if (!valid_page(page) || !the_state.allocated[page]) return nullptr;
  return pages[page].data();
}

uint8_t* pixels(int page) { return valid_page(page) ? pages[page].data() : nullptr; }

void written(int page) {
  if (valid_page(page)) ++the_state.writes[page];
  if (page == the_state.visual) picture_changed();
}

void written(int page, int64_t minx, int64_t maxx, int64_t miny, int64_t maxy) {
  if (valid_page(page)) ++the_state.writes[page];
  if (page != the_state.visual) return;
  // The generation rises even for a rectangle wholly off the page, since the clipping happens in
  // shown::changed.
  ++the_state.generation;
  shown::changed(minx, maxx, miny, maxy);
}

void picture_changed() {
  ++the_state.generation;
  shown::changed_whole();
}

uint8_t plain_value(int color) {
  switch (the_state.mode) {
    case 4:
      return the_state.defcolor[color & (kCgaColours - 1)];
    case 13:
      return static_cast<uint8_t>(color & 15);
    default:
      return static_cast<uint8_t>(color);
  }
}

uint8_t picture_value(int value, int x, int y) {
  switch (the_state.mode) {
    case 4: {
      const uint16_t pattern = the_state.pattern[value & (kCgaColours - 1)];
      uint8_t byte = static_cast<uint8_t>(pattern);
      // The high byte says how far to rotate. Pattern 0x021B gives 0, 1, 2, 3 across an even row;
      // its low byte turned left by 2 is 0x6C, so an odd row gives 1, 2, 3, 0.
      if (y & 1) byte = rotate_left(byte, pattern >> 8);
      return static_cast<uint8_t>((byte >> (6 - 2 * (x & 3))) & 3);
    }
    case 13:
      return static_cast<uint8_t>(value & 15);
    default:
      return static_cast<uint8_t>(value);
  }
}

bool fill(uint8_t* page, int64_t minx, int64_t maxx, int64_t miny, int64_t maxy, uint8_t value) {
  // Clipping comes before the pointer arithmetic: a rectangle from x -5 to 3 becomes 0 to 3 and
  // writes 4 bytes a row.
  minx = std::max<int64_t>(minx, 0);
  miny = std::max<int64_t>(miny, 0);
  maxx = std::min<int64_t>(maxx, kPageWidth - 1);
  maxy = std::min<int64_t>(maxy, kPageHeight - 1);
  if (minx > maxx || miny > maxy) return false;
  for (int64_t y = miny; y <= maxy; ++y) {
    std::memset(page + y * kPageWidth + minx, value, static_cast<size_t>(maxx - minx + 1));
  }
  return true;
}

bool plot(uint8_t* page, int64_t x, int64_t y, uint8_t value) {
  if (x < 0 || x >= kPageWidth || y < 0 || y >= kPageHeight) return false;
  page[y * kPageWidth + x] = value;
  return true;
}

}  // namespace kit::screen
