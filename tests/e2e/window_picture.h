// SPDX-License-Identifier: GPL-2.0-or-later
// What the game's window shows, read back through the X server: the states
// a window test waits for are in the picture, and reading it costs no more
// than the state takes to come.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "xsession.h"

namespace e2e {

// A stretch of one colour (0xRRGGBB) down the window.
struct Run {
  uint32_t colour;
  int length;
};

// The window's middle column from the top, as window_column prints it;
// empty while the window is not shown.
inline std::vector<Run> middle_column(XSession& x, const std::string& window) {
  std::istringstream out(x.output_of({VORTELIX_BINARY_DIR "/window_column", window}));
  std::vector<Run> runs;
  for (std::string colour; out >> colour;) {
    Run run{static_cast<uint32_t>(std::stoul(colour, nullptr, 16)), 0};
    out >> run.length;
    runs.push_back(run);
  }
  return runs;
}

// While the game stands still the host shows the picture a third as bright,
// under a notice in a black box edged in grey: down the middle, every pixel
// outside the box is dim, and the box's top and bottom edges are grey. The
// window is scaled smoothly, so a blended row lies between each edge and
// its neighbours.
inline bool shows_paused_picture(const std::vector<Run>& column) {
  constexpr uint32_t kEdge = 0xAAAAAA;
  auto dim = [](uint32_t c) { return (c >> 16) <= 0x55 && ((c >> 8) & 0xFF) <= 0x55 && (c & 0xFF) <= 0x55; };
  size_t first = column.size(), last = 0, edges = 0;
  for (size_t i = 0; i < column.size(); ++i) {
    if (column[i].colour != kEdge) continue;
    ++edges;
    first = std::min(first, i);
    last = i;
  }
  if (edges < 2) return false;
  for (size_t i = 0; i < column.size(); ++i) {
    if ((i + 1 < first || i > last + 1) && !dim(column[i].colour)) return false;
  }
  return true;
}

// The game's one-line message box ("*** Paused ***"), over the middle of the
// playfield: its face, 28 of the picture's 200 rows, is the one stretch of a
// colour other than black that tall. The picture fills the window's height
// (the window keeps the picture's shape).
inline bool shows_one_line_box(const std::vector<Run>& column) {
  int height = 0;
  for (const Run& run : column) height += run.length;
  for (const Run& run : column) {
    if (run.colour != 0 && run.length * 200 >= 27 * height && run.length * 200 <= 29 * height) return true;
  }
  return false;
}

}  // namespace e2e
