#include "game/startup.h"

#include <gtest/gtest.h>

#include "kit/host.h"
#include "kit/video.h"

namespace {

// The kit's delay calibration gives every dissolve the same delay, and so
// the same duration, on every machine.
TEST(ModuleInit, CalibratesTheFadeDelayToTen) {
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  game_module_init();
  EXPECT_EQ(fade_delay(), 10);
  game_module_exit();
  kit::reset();
}

}  // namespace
