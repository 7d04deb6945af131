// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/dirty.h"

#include <algorithm>

#include "display/graphic.h"
#include "kit/video.h"

DirtyRect Erase;
DirtyRect Dirty;
int16_t byteb = 0;
const std::array<int16_t, 20> bboundary = {0, 0, 0, 4, 4, 8, 2, 8, 4, 8, 8, 8, 8, 8, 8, 1, 1, 1, 1, 1};

void DirtyRect::Empty() {
  count = 0;
  head = RectNode{kSentinel, kSentinel, kSentinel, kSentinel, &head};
}

void fixX(int& x1, int& x2) {
  if (byteb < 2) return;
  x1 -= x1 % byteb;
  int r = x2 % byteb;
  if (r < byteb - 1) x2 += byteb - r - 1;
}

namespace {

void (*observe_copy)() = nullptr;
void (*observe_erase)() = nullptr;

bool Overlaps(const RectNode& n, int y1, int x1, int y2, int x2) {
  return !(n.x1 > x2 || n.x2 < x1 || n.y1 > y2 || n.y2 < y1);
}

}  // namespace

void DirtyRect::AddDirtyRect(int y1, int x1, int y2, int x2, int copy) {
  if (count >= kCapacity) return;
  fixX(x1, x2);

  // The list is in order of top edges: past the first node below the
  // rectangle none can meet it.
  for (RectNode* n = head.next; n != &head && n->y1 <= y2; n = n->next) {
    if (!Overlaps(*n, y1, x1, y2, x2)) continue;
    // Only the parts outside n are new; each may meet further nodes, so each
    // is added afresh. The split edges fall on group boundaries already.
    int top = std::max<int>(y1, n->y1);
    int bottom = std::min<int>(y2, n->y2);
    int nx1 = n->x1, nx2 = n->x2, ny1 = n->y1, ny2 = n->y2;
    if (nx1 > x1) AddDirtyRect(top, x1, bottom, nx1 - 1, copy);
    if (nx2 < x2) AddDirtyRect(top, nx2 + 1, bottom, x2, copy);
    if (ny1 > y1) AddDirtyRect(y1, x1, ny1 - 1, x2, copy);
    if (ny2 < y2) AddDirtyRect(ny2 + 1, x1, y2, x2, copy);
    return;
  }

  Insert(y1, x1, y2, x2);
  if (copy) fg_transfer(x1, x2, y1, y2, x1, y2, g.hiddenPage, g.backgroundPage);
}

// The sentinel's row of 32767 ends the search without an end test.
void DirtyRect::Insert(int y1, int x1, int y2, int x2) {
  RectNode* node = &recs[count];
  node->y1 = static_cast<int16_t>(y1);
  node->x1 = static_cast<int16_t>(x1);
  node->y2 = static_cast<int16_t>(y2);
  node->x2 = static_cast<int16_t>(x2);
  RectNode* prev = &head;
  while (prev->next->y1 < y1 || (prev->next->y1 == y1 && prev->next->x1 < x1)) prev = prev->next;
  node->next = prev->next;
  prev->next = node;
  ++count;
}

void InitDirtyPages() { byteb = bboundary[fg_getmode()]; }

void AddDirty(int y1, int x1, int y2, int x2) { Dirty.AddDirtyRect(y1, x1, y2, x2, 0); }

void PreErase(int y1, int x1, int y2, int x2, int copy) {
  Erase.AddDirtyRect(y1, x1, y2, x2, copy);
  Dirty.AddDirtyRect(y1, x1, y2, x2, 0);
}

// A full list may have dropped rectangles, so the whole page goes instead.
void CopyRecsToScreen() {
  if (Dirty.count >= DirtyRect::kCapacity) {
    fg_copypage(g.hiddenPage, g.visualPage);
  } else {
    for (const RectNode* n = Dirty.head.next; n != &Dirty.head; n = n->next)
      fg_transfer(n->x1, n->x2, n->y1, n->y2, n->x1, n->y2, g.hiddenPage, g.visualPage);
  }
  Dirty.Empty();
  if (observe_copy != nullptr) observe_copy();
}

void EraseObjects() {
  for (const RectNode* n = Erase.head.next; n != &Erase.head; n = n->next) {
    fg_transfer(n->x1, n->x2, n->y1, n->y2, n->x1, n->y2, g.backgroundPage, g.hiddenPage);
    Dirty.AddDirtyRect(n->y1, n->x1, n->y2, n->x2, 0);
  }
  Erase.Empty();
  if (observe_erase != nullptr) observe_erase();
}

void set_refresh_observers(void (*after_copy)(), void (*after_erase)()) {
  observe_copy = after_copy;
  observe_erase = after_erase;
}
