// SPDX-License-Identifier: GPL-2.0-or-later
// The picture a host shows: the visual page in screen colours, brought up
// to date with just the parts the kit noted as changed.
//
// A program that draws each picture on the hidden page and copies it to the
// visual page after waiting for the retrace has its next picture complete
// while it waits. take_ahead() then takes the hidden page as the picture, a
// refresh or two before the copy shows it; the copy's result is compared
// with what was taken, and whatever differs is taken at once. Only a
// program whose last copy showed exactly the hidden page as it stood at the
// wait before it is believed again, so that a program that copies something
// else, or no copy at all, is shown only what its visual page holds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/geometry.h"
#include "kit/host.h"
#include "kit/video.h"

namespace host {

class VisualPage {
 public:
  VisualPage();

  // The next take reads the visual page whatever it says: a reset kit may
  // count its changes from where the old one stood, and a hidden window has
  // shown nothing meanwhile.
  void forget();
  // Whether a take read the page since the last forget().
  bool known() const { return known_; }
  // Brings the picture up to date with the changes the kit noted since it
  // last did, converting just those parts; `changed` gets the regions that
  // may differ from the picture before (the whole page after forget() or
  // when the kit marked all of it). False when nothing changed. One
  // VisualPage a run may take changes: taking hands them over.
  bool take_changes(std::vector<Rect>* changed);
  // For a sleep within the program's retrace wait: takes the changes of the
  // visual page as take_changes() does and, where there are none and the
  // program's copies have shown its hidden page so far, the hidden page
  // instead, where it differs from the picture.
  bool take_ahead(std::vector<Rect>* changed);
  // Whether the kit changed the visual page since the last take.
  bool may_have_changed() const;
  // Whether the picture is a hidden page not yet copied.
  bool ahead() const { return ahead_shown_; }

  // kit::kPageWidth x kit::kPageHeight pixels, row by row from the top: the
  // latest picture taken.
  const kit::Rgb* rgb() const { return rgb_.data(); }

 private:
  void take_whole(int page);
  void take_rect(int page, const Rect& r);
  // The rows where `page` differs from the picture's values, as
  // rectangles as wide as the differences in them.
  void differences(const uint8_t* page, std::vector<Rect>* out) const;

  std::vector<kit::Rgb> rgb_;
  // The colour values the picture was converted from, and their colours.
  std::vector<uint8_t> values_;
  std::array<kit::Rgb, 256> colours_{};
  uint64_t generation_ = 0;
  bool known_ = false;
  kit::VisualChanges changes_;
  // The hidden page as it stood at the latest take_ahead(), until the
  // visual page next changes; whether there is one, whether it is the
  // picture, and whether the program's latest copy matched it.
  std::vector<uint8_t> awaited_;
  int awaited_page_ = 0;
  uint64_t awaited_writes_ = 0;
  bool awaiting_ = false;
  bool ahead_shown_ = false;
  bool believed_ = false;
};

}  // namespace host
