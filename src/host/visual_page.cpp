#include "host/visual_page.h"
#include "kit/host.h"

namespace host {

VisualPage::VisualPage()
    : rgb_(kit::kPageWidth * kit::kPageHeight), previous_(kit::kPageWidth * kit::kPageHeight) {}

bool VisualPage::take() {
  const uint64_t generation = kit::visual_generation();
  if (known_ && generation == generation_) return false;
  known_ = true;
  generation_ = generation;
  rgb_.swap(previous_);
  kit::page_rgb(0, rgb_.data());
  return true;
}

}  // namespace host
