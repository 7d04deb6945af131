// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_mouse.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Checks that mouse_wanted says yes only when the mouse is enabled, focused and wanted and the
// game is not paused. Each condition is spoiled once on its own, so dropping one from the rule
// fails a case.
TEST(MouseWanted, OnlyWithTheMouseOnTheFocusAndThePlayersWishWhileTheGameRuns) {
  const struct {
    bool enabled, focused, wanted, paused, captured;
  } kCases[] = {
      {true, true, true, false, true},    {false, true, true, false, false}, {true, false, true, false, false},
      {true, true, false, false, false},  {false, false, false, false, false}, {true, true, true, true, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(mouse_wanted(MouseState{c.enabled, c.focused, c.wanted, c.paused}), c.captured)
        << c.enabled << c.focused << c.wanted << c.paused;
  }
}

}  // namespace
}  // namespace host
