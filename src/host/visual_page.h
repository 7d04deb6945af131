// The picture a host shows: the visual page in screen colours, taken anew
// only when the kit says it may have changed. The page host takes all of it;
// the window takes just the parts the kit noted as changed.
#pragma once

#include <cstdint>
#include <vector>

#include "host/geometry.h"
#include "kit/host.h"
#include "kit/video.h"

namespace host {

class VisualPage {
 public:
  VisualPage();

  // Reads the visual page when it may have changed since the last take, or
  // none was taken since forget(); true when it did.
  bool take();
  // The next take() reads the page whatever it says: a reset kit may count
  // its changes from where the old one stood, and a hidden window has shown
  // nothing meanwhile.
  void forget() { known_ = false; }
  // Whether a take read the page since the last forget().
  bool known() const { return known_; }
  // Brings the picture up to date with the changes the kit noted since it
  // last did, converting just those parts; `changed` gets the regions that
  // may differ from the picture before (the whole page after forget() or
  // when the kit marked all of it). False when nothing changed. One
  // VisualPage a run may take changes: taking hands them over.
  bool take_changes(std::vector<Rect>* changed);
  // Whether the kit changed the picture since the last take.
  bool may_have_changed() const;

  // kit::kPageWidth x kit::kPageHeight pixels, row by row from the top: the
  // latest picture taken.
  const kit::Rgb* rgb() const { return rgb_.data(); }

 private:
  std::vector<kit::Rgb> rgb_;
  uint64_t generation_ = 0;
  bool known_ = false;
  kit::VisualChanges changes_;
};

}  // namespace host
