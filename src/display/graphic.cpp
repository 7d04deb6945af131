// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/graphic.h"

#include <array>

#include "core/die.h"
#include "kit/video.h"

Graphic g;

namespace {

constexpr int kNoMode = -1;
constexpr int kHighestMode = 19;
constexpr int kPageCount = 4;

// For each game colour in the four-colour modes: the dither pattern that
// pixel-run pictures use, and the plain colour of all other drawing.
struct CgaColour {
  int pattern;
  int colour;
};

constexpr std::array<CgaColour, 16> kCgaColours = {{
    {0x0000, 0},
    {0x0211, 1},
    {0x0233, 2},
    {0x0055, 1},
    {0x0055, 2},
    {0x0233, 2},
    {0x0277, 3},
    {0x02FF, 3},
    {0x0233, 0},
    {0x00AA, 1},
    {0x0299, 2},
    {0x02CC, 1},
    {0x00AA, 2},
    {0x02DD, 2},
    {0x00DD, 2},
    {0x02FF, 2},
}};

// Set once the first Init has allocated pages 1-3, so that a second Init
// (a mode chosen on the command line) releases them before allocating anew.
bool pagesAllocated = false;

int ChooseMode(int mode, int best) {
  if (best == 1) {
    int chosen = fg_bestmode(320, 200, kPageCount);
    return chosen > kHighestMode ? kHighestMode : chosen;
  }
  return fg_testmode(mode, kPageCount) ? mode : kNoMode;
}

void FreePages() {
  for (int page = 1; page < kPageCount; ++page) fg_freepage(page);
}

void AllocatePages() {
  for (int page = 1; page < kPageCount; ++page) fg_allocate(page);
}

void RestoreStartMode() { fg_setmode(g.startMode); }

}  // namespace

// A fatal error from here on, this one included, leaves the screen in the
// mode the program found.
void Graphic::Init(int mode, int best, const char* picture) {
  set_die_restore(RestoreStartMode);
  int chosen = ChooseMode(mode, best);
  if (chosen == kNoMode) Die("You do not have the required graphic adaptor for this program.\n");

  if (pagesAllocated) FreePages();
  this->mode = static_cast<int16_t>(chosen);
  fg_setmode(chosen);
  AllocatePages();
  pagesAllocated = true;

  if (chosen == 4 || chosen == 5) {
    fg_palette(2, 0);
    FixPatterns();
  }

  visualPage = 0;
  hiddenPage = 1;
  backgroundPage = 2;
  auxPage = 3;
  fg_setvpage(visualPage);
  fg_sethpage(hiddenPage);
  fg_setpage(hiddenPage);

  if (picture != nullptr) {
    fg_move(0, fg_getmaxy());
    fg_dispfile(picture, 320, 0);
    fg_copypage(hiddenPage, visualPage);
  }
}

void Graphic::FixPatterns() {
  for (int j = 0; j < static_cast<int>(kCgaColours.size()); ++j) {
    fg_pattern(j, kCgaColours[j].pattern);
    fg_defcolor(j, kCgaColours[j].colour);
  }
}
