// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/paused_picture.h"

#include <cstring>
#include <string>
#include <vector>

#include "kit/font.h"

namespace host {

const char kPausedNotice[] = "Paused \u2014 click or press a key to go on";

namespace {

constexpr int kCell = kit::font::kCellSize;
constexpr kit::Rgb kText = {255, 255, 255};
constexpr kit::Rgb kBox = {0, 0, 0};
constexpr kit::Rgb kEdge = {170, 170, 170};
constexpr char kEmDash[] = "\u2014";

// The notice's cells: characters of the kit's font, and the dash, which the
// font lacks, as a line across its whole cell.
struct Cell {
  unsigned char code;
  bool dash;
};

// The dash takes several bytes in the text but must fill one cell, so its bytes are matched
// together and skipped together. The number of cells, not of bytes, then gives the notice's width.
std::vector<Cell> cells_of(const char* text) {
  std::vector<Cell> cells;
  const size_t dash_length = std::strlen(kEmDash);
  for (const char* c = text; *c;) {
    if (std::strncmp(c, kEmDash, dash_length) == 0) {
      cells.push_back({0, true});
      c += dash_length;
    } else {
      cells.push_back({static_cast<unsigned char>(*c++), false});
    }
  }
  return cells;
}

void put(kit::Rgb* out, int x, int y, kit::Rgb colour) {
  // Clipping here lets the box and the text reach past the page without writing outside `out`.
  if (x >= 0 && x < kit::kPageWidth && y >= 0 && y < kit::kPageHeight) out[y * kit::kPageWidth + x] = colour;
}

void draw_cell(kit::Rgb* out, const Cell& cell, int left, int top) {
  const kit::font::Glyph& glyph = kit::font::glyph(cell.code);
  for (int row = 0; row < kCell; ++row) {
    for (int column = 0; column < kCell; ++column) {
      // The highest bit of a glyph row is its leftmost pixel. A dash ignores the glyph looked up
      // for its code 0.
      const bool on = cell.dash ? row == 3 : (glyph[row] & (0x80 >> column)) != 0;
      if (on) put(out, left + column, top + row, kText);
    }
  }
}

}  // namespace

void draw_paused_picture(const kit::Rgb* page, kit::Rgb* out) {
  const int pixels = kit::kPageWidth * kit::kPageHeight;
  for (int i = 0; i < pixels; ++i) {
    // A third of each channel, so white 255 becomes 85, darker than the box's edge and the text.
    out[i] = {static_cast<uint8_t>(page[i].r / 3), static_cast<uint8_t>(page[i].g / 3),
              static_cast<uint8_t>(page[i].b / 3)};
  }
  const std::vector<Cell> cells = cells_of(kPausedNotice);
  // With cells of 8 pixels the 38 cells take 304, so the text starts at x = 8 and the box spans
  // columns 4 to 315, both included.
  const int text_width = static_cast<int>(cells.size()) * kCell;
  const int text_left = (kit::kPageWidth - text_width) / 2;
  const int text_top = (kit::kPageHeight - kCell) / 2;
  // A box with a margin of half a cell and a one-pixel edge.
  const int left = text_left - kCell / 2, right = text_left + text_width + kCell / 2 - 1;
  const int top = text_top - kCell / 2, bottom = text_top + kCell + kCell / 2 - 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const bool edge = y == top || y == bottom || x == left || x == right;
      put(out, x, y, edge ? kEdge : kBox);
    }
  }
  // Drawn after the box, which would otherwise cover the text.
  for (size_t i = 0; i < cells.size(); ++i) draw_cell(out, cells[i], text_left + static_cast<int>(i) * kCell, text_top);
}

}  // namespace host
