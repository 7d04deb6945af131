// SPDX-License-Identifier: GPL-2.0-or-later
// A 256-colour screen with the four pages, the input set up and the menu
// module's globals as at start, plus ways to look at cells of a page.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/dirty.h"
#include "display/graphic.h"
#include "display/panels.h"
#include "input/input.h"
#include "kit/host.h"
#include "kit/video.h"
#include "menu/menu.h"

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr int kBlack = 0;
  static constexpr int kRed = 4;
  static constexpr int kFace = 7;
  static constexpr int kDarkGrey = 8;
  static constexpr int kWhite = 15;

  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    g.Init(19, 0, nullptr);
    InitDirtyPages();
    areaCount = 0;
    areaTop = -1;
    IO = InputControl();
    IO.Setup();
    M_PreFunc = nullptr;
    M_PostFunc = nullptr;
    M_x = M_x2 = M_y = M_y2 = 0;
    flash = 0;
  }

  // A test may end with a menu still open; whatever test comes next starts
  // with no saved areas.
  void TearDown() override {
    areaCount = 0;
    areaTop = -1;
  }

  // Pixels of `colour` in the rectangle, inclusive.
  static int Count(int page, int x1, int x2, int y1, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) n += kit::pixel(page, x, y) == colour;
    return n;
  }

  // Pixels of `colour` in the text cells of a row from column `first` to `last`.
  static int CountCells(int page, int row, int first, int last, int colour) {
    return Count(page, 8 * first, 8 * last + 7, 8 * row, 8 * row + 7, colour);
  }

  static std::vector<uint8_t> Snapshot(int page) {
    const uint8_t* p = kit::page_pixels(page);
    return {p, p + kit::kPageWidth * kit::kPageHeight};
  }

  // A screen that is not all one colour, shown on the visual page.
  static void PaintBackdrop() {
    fg_setpage(g.hiddenPage);
    for (int i = 0; i < 20; i++) {
      fg_setcolor(i % 2 ? 2 : 9);
      fg_rect(16 * i, 16 * i + 15, 0, 199);
    }
    fg_setcolor(12);
    fg_rect(0, 319, 90, 95);
    fg_copypage(g.hiddenPage, g.visualPage);
  }
};
