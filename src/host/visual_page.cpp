// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/visual_page.h"

#include <algorithm>
#include <cstring>

#include "kit/host.h"

namespace host {
namespace {

// Keeps a converted copy of the page a host shows, together with the colour values and colours it
// came from, so that later pages can be compared with it. take_ahead() runs take_changes() first
// and turns to the hidden page only when that found nothing. It leaves a snapshot in awaited_,
// which the next change of the visual page is checked against to decide whether the program is
// believed.
constexpr size_t kPagePixels = size_t{kit::kPageWidth} * kit::kPageHeight;

}  // namespace

VisualPage::VisualPage() : rgb_(kPagePixels), values_(kPagePixels), awaited_(kPagePixels) {}

// believed_ is kept: only the snapshot and the picture are given up, not what the program's last
// copy showed.
void VisualPage::forget() {
  known_ = false;
  awaiting_ = false;
  ahead_shown_ = false;
}

bool VisualPage::take_changes(std::vector<Rect>* changed) {
  changed->clear();
  kit::take_visual_changes(&changes_);
  const int page = kit::visual_page();
  generation_ = kit::visual_generation();
  if (awaiting_ && !changes_.none()) {
    awaiting_ = false;
    const uint8_t* visual = kit::page_pixels(page);
    // The colours must match too, since equal values look different under other colours.
    const bool matched = std::memcmp(visual, awaited_.data(), kPagePixels) == 0 &&
                         std::memcmp(kit::screen_colours().data(), colours_.data(), sizeof colours_) == 0;
    believed_ = matched;
    if (ahead_shown_) {
      ahead_shown_ = false;
      // The picture already shows what was copied, so there is nothing to redraw although the kit
      // noted changes.
      if (matched) return false;
      // The picture is not what the kit's notes start from: all that
      // differs from it is taken.
      if (!changes_.whole) {
        differences(visual, changed);
        for (const Rect& r : *changed) take_rect(page, r);
        return !changed->empty();
      }
    }
  }
  if (!known_ || changes_.whole) {
    known_ = true;
    take_whole(page);
    changed->push_back({0, 0, kit::kPageWidth, kit::kPageHeight});
    return true;
  }
  for (const kit::PageRect& r : changes_.rects) {
    changed->push_back({r.x, r.y, r.w, r.h});
    take_rect(page, changed->back());
  }
  return !changed->empty();
}

bool VisualPage::take_ahead(std::vector<Rect>* changed) {
  if (take_changes(changed)) return true;
  const int hidden = kit::hidden_page();
  if (hidden == kit::visual_page()) return false;
  // A wait slept through in several sleeps finds the hidden page as it was.
  const uint64_t writes = kit::page_writes(hidden);
  // The same page with the same write count was already compared.
  if (awaiting_ && hidden == awaited_page_ && writes == awaited_writes_) return false;
  const uint8_t* next = kit::page_pixels(hidden);
  std::memcpy(awaited_.data(), next, kPagePixels);
  awaiting_ = true;
  awaited_page_ = hidden;
  awaited_writes_ = writes;
  // The snapshot is stored even for a program not yet believed, because its next copy can only be
  // judged against it.
  if (!believed_) return false;
  ahead_shown_ = true;
  differences(next, changed);
  for (const Rect& r : *changed) take_rect(hidden, r);
  return !changed->empty();
}

bool VisualPage::may_have_changed() const { return !known_ || kit::visual_generation() != generation_; }

void VisualPage::take_whole(int page) {
  kit::page_rgb(page, rgb_.data());
  std::memcpy(values_.data(), kit::page_pixels(page), kPagePixels);
  colours_ = kit::screen_colours();
}

void VisualPage::take_rect(int page, const Rect& r) {
  kit::page_rgb(page, kit::PageRect{r.x, r.y, r.w, r.h}, rgb_.data());
  const uint8_t* pixels = kit::page_pixels(page);
  for (int y = r.y; y < r.y + r.h; ++y) {
    const size_t at = size_t(y) * kit::kPageWidth + r.x;
    std::memcpy(values_.data() + at, pixels + at, size_t(r.w));
  }
  colours_ = kit::screen_colours();
}

// Neighbouring rows that differ share one rectangle, and an equal row ends it. If rows 10 to 12
// differ in columns 5-8, 3-6 and 7-9, the result is {3, 10, 7, 3}.
void VisualPage::differences(const uint8_t* page, std::vector<Rect>* out) const {
  out->clear();
  int band_top = -1, left = 0, right = 0;
  auto end_band = [&](int bottom) {
    if (band_top >= 0) out->push_back({left, band_top, right - left, bottom - band_top});
    band_top = -1;
  };
  for (int y = 0; y < kit::kPageHeight; ++y) {
    const uint8_t* a = values_.data() + size_t(y) * kit::kPageWidth;
    const uint8_t* b = page + size_t(y) * kit::kPageWidth;
    if (std::memcmp(a, b, kit::kPageWidth) == 0) {
      end_band(y);
      continue;
    }
    // Neither scan needs a bound, as the row is known to differ somewhere.
    int first = 0, last = kit::kPageWidth - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    if (band_top < 0) {
      band_top = y;
      left = first;
      right = last + 1;
    } else {
      left = std::min(left, first);
      right = std::max(right, last + 1);
    }
  }
  // Closes a band that reaches the bottom row.
  end_band(kit::kPageHeight);
}

}  // namespace host
