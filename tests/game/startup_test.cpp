// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/objects.h"
#include "kit/host.h"
#include "kit/video.h"

namespace {

namespace fs = std::filesystem;

// The start-up writes the default score table where it finds none, so it
// runs in a scratch directory.
class ModuleInit : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = fs::current_path();
    scratch_ = (fs::temp_directory_path() / "vortelix-startup-XXXXXX").string();
    ASSERT_NE(mkdtemp(scratch_.data()), nullptr);
    fs::current_path(scratch_);
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
  }
  void TearDown() override {
    game_module_exit();
    kit::reset();
    fs::current_path(before_);
    fs::remove_all(scratch_);
  }

  fs::path before_;
  std::string scratch_;
};

TEST_F(ModuleInit, CalibratesTheFadeDelayToTen) {
  game_module_init();
  // The kit's delay calibration gives every dissolve the same delay, and so
  // the same duration, on every machine.
  EXPECT_EQ(fade_delay(), 10);
}

TEST_F(ModuleInit, SeedsTheHighScoreFromTheTablesBest) {
  std::ofstream("scores.dat", std::ios::binary) << "04210Ada\r\n00900Bob\r\n";
  high = -1;
  game_module_init();
  EXPECT_EQ(high, 4210);
}

}  // namespace
