#include "host/sdl/sdl_mouse.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(MouseWanted, OnlyWithTheMouseOnTheFocusAndThePlayersWish) {
  const struct {
    bool enabled, focused, wanted, captured;
  } kCases[] = {
      {true, true, true, true},     {false, true, true, false}, {true, false, true, false},
      {true, true, false, false},   {false, false, false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(mouse_wanted(MouseState{c.enabled, c.focused, c.wanted}), c.captured)
        << c.enabled << c.focused << c.wanted;
  }
}

}  // namespace
}  // namespace host
