#include "game/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kit/host.h"
#include "kit/video.h"

namespace {

namespace fs = std::filesystem;

// The start-up writes the default score table where it finds none, so it
// runs in a scratch directory.
TEST(ModuleInit, CalibratesTheFadeDelayToTen) {
  const fs::path before = fs::current_path();
  std::string scratch = (fs::temp_directory_path() / "vortelix-startup-XXXXXX").string();
  ASSERT_NE(mkdtemp(scratch.data()), nullptr);
  fs::current_path(scratch);
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  game_module_init();
  // The kit's delay calibration gives every dissolve the same delay, and so
  // the same duration, on every machine.
  EXPECT_EQ(fade_delay(), 10);
  game_module_exit();
  kit::reset();
  fs::current_path(before);
  fs::remove_all(scratch);
}

}  // namespace
