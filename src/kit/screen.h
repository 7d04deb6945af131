// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated display adapter's state and the pixel writes every video
// module of the kit shares: pages, cursors, colour tables, the count of
// changes to the visual picture and where it changed.
#pragma once

#include <array>
#include <cstdint>

#include "kit/video.h"

namespace kit::screen {

constexpr int kPagePixels = kPageWidth * kPageHeight;
constexpr int kCgaColours = 16;

// Before the game's own tables: colour j draws plain j mod 4, and pictures of
// colour j are solid j mod 4 on every row.
constexpr std::array<uint8_t, kCgaColours> default_defcolor() {
  std::array<uint8_t, kCgaColours> table{};
  for (int j = 0; j < kCgaColours; ++j) table[j] = static_cast<uint8_t>(j & 3);
  return table;
}

constexpr std::array<uint16_t, kCgaColours> default_pattern() {
  std::array<uint16_t, kCgaColours> table{};
  for (int j = 0; j < kCgaColours; ++j) table[j] = static_cast<uint16_t>((j & 3) * 0x55);
  return table;
}

struct State {
  Adapter adapter = Adapter::vga;
  int mode = kTextMode;
  std::array<bool, kPageCount> allocated{{true, false, false, false}};
  int visual = 0;
  int hidden = 0;
  int active = 0;
  int color = 0;
  int x = 0;
  int y = 0;
  int row = 0;
  int column = 0;
  // Mode 4 only: the plain colour of each game colour, the dither pattern of
  // each picture colour, and the chosen palette over its background colour.
  std::array<uint8_t, kCgaColours> defcolor = default_defcolor();
  std::array<uint16_t, kCgaColours> pattern = default_pattern();
  int cga_palette = 0;
  int cga_background = 0;
  uint64_t generation = 0;
  // Counts the writes to each page, whether shown or not.
  std::array<uint64_t, kPageCount> writes{};
};

State& state();

// Back to text mode with only page 0, all pages black; the adapter stays.
void reset();
// Mode, page roles, cursors, colour and CGA tables as a mode change leaves them.
void reset_mode(int mode);

// The pixels of a page that may be drawn on: null for a page number out of
// range or a page that is not allocated.
uint8_t* drawable(int page);
// The pixels of any page 0-3, allocated or not; null out of range.
uint8_t* pixels(int page);
// To be called after a write to `page`: the visual picture changes if it is
// the visual page, all of it, or just the rectangle given (clipped here).
void written(int page);
void written(int page, int64_t minx, int64_t maxx, int64_t miny, int64_t maxy);
// The whole picture may look different: its colours, the mode or the page shown.
void picture_changed();

// The value stored for drawing colour `color` in the current mode.
uint8_t plain_value(int color);
// The value stored at (x, y) for picture colour `value`: in mode 4 it comes
// from the colour's dither pattern, whose low byte serves the even rows
// (row 0, the top row, is even) and its rotation the odd rows.
uint8_t picture_value(int value, int x, int y);

// Fills the rectangle, clipped to the page; returns whether anything was written.
bool fill(uint8_t* page, int64_t minx, int64_t maxx, int64_t miny, int64_t maxy, uint8_t value);
// Sets one pixel if it lies on the page; returns whether it did.
bool plot(uint8_t* page, int64_t x, int64_t y, uint8_t value);

}  // namespace kit::screen
