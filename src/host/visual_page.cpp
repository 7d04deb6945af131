/*
 * Keeps a converted copy of the page and uses the kit's generation number to avoid needless
 * conversions. Both kinds of take store that number, and may_have_changed() compares against it.
 */
#include "host/visual_page.h"

#include "kit/host.h"

namespace host {

VisualPage::VisualPage() : rgb_(kit::kPageWidth * kit::kPageHeight) {}

bool VisualPage::take() {
  const uint64_t generation = kit::visual_generation();
  if (known_ && generation == generation_) return false;
  known_ = true;
  generation_ = generation;
  kit::page_rgb(0, rgb_.data());
  return true;
}

bool VisualPage::take_changes(std::vector<Rect>* changed) {
  changed->clear();
  // Taken before the test for a whole read, so that changes already covered by it are not reported
  // again next time.
  kit::take_visual_changes(&changes_);
  const int page = kit::visual_page();
  generation_ = kit::visual_generation();
  if (!known_ || changes_.whole) {
    known_ = true;
    kit::page_rgb(page, rgb_.data());
    changed->push_back({0, 0, kit::kPageWidth, kit::kPageHeight});
    return true;
  }
  for (const kit::PageRect& r : changes_.rects) {
    kit::page_rgb(page, r, rgb_.data());
    changed->push_back({r.x, r.y, r.w, r.h});
  }
  return !changed->empty();
}

bool VisualPage::may_have_changed() const { return !known_ || kit::visual_generation() != generation_; }

}  // namespace host
