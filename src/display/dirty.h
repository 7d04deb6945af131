// SPDX-License-Identifier: GPL-2.0-or-later
// Dirty-rectangle refresh: the lists of rectangles that must be wiped off the
// hidden page (Erase) and copied to the visual page (Dirty). Rectangles are
// inclusive and always given as (top, left, bottom, right).
#pragma once

#include <array>
#include <cstdint>

struct RectNode {
  int16_t y1;
  int16_t x1;
  int16_t y2;
  int16_t x2;
  // Next node in ascending (y1, x1) order; the last one points to the head.
  RectNode* next;
};

// A set of non-overlapping, byte-aligned rectangles in a fixed array,
// chained in order through a sentinel whose coordinates stop every search.
class DirtyRect {
 public:
  static constexpr int kCapacity = 100;
  static constexpr int16_t kSentinel = 32767;

  int16_t count;
  RectNode head;
  std::array<RectNode, kCapacity> recs;

  // Constant-initialised, so the lists are empty before any start-up code runs.
  constexpr DirtyRect()
      : count(0), head{kSentinel, kSentinel, kSentinel, kSentinel, &head}, recs{} {}
  // The head points into this object.
  DirtyRect(const DirtyRect&) = delete;
  DirtyRect& operator=(const DirtyRect&) = delete;

  // Stores only the parts not yet covered; with copy set, each stored part is
  // also saved from the hidden page to the background page.
  void AddDirtyRect(int y1, int x1, int y2, int x2, int copy);
  void Empty();

 private:
  void Insert(int y1, int x1, int y2, int x2);
};

extern DirtyRect Erase;
extern DirtyRect Dirty;
// Pixels per byte group of the current mode; rectangle edges are widened to it.
extern int16_t byteb;
extern const std::array<int16_t, 20> bboundary;

// Widens x1 down and x2 up to whole groups of byteb pixels.
void fixX(int& x1, int& x2);

void InitDirtyPages();
void AddDirty(int y1, int x1, int y2, int x2);
void PreErase(int y1, int x1, int y2, int x2, int copy);
void CopyRecsToScreen();
void EraseObjects();

// Functions called at the end of every CopyRecsToScreen and every
// EraseObjects, so that a check beside the game can compare the pages at
// those moments. Null removes one.
void set_refresh_observers(void (*after_copy)(), void (*after_erase)());
