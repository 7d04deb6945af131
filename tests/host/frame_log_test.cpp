// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frame_log.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "kit/host.h"

namespace {

// Checks that a log driven by the kit's refresh listener writes a line only when the shown picture
// changes, made of the refresh number and a hash of the page's colours. The fixture opens the log
// before it adds the listener, and the tests then draw, move the clock with run_to and compare the
// file with lines from line_for. As line_for hashes the page as it stands, it has to be called
// after a drawing and before the next one.
TEST(FrameHash, IsFnv1aOverRedGreenBlueBytes) {
  const kit::Rgb abc[] = {{'a', 'b', 'c'}};
  EXPECT_EQ(host::fnv1a(abc, 0), 0xcbf29ce484222325u);
  EXPECT_EQ(host::fnv1a(abc, 1), 0xe71fa2190541574bu);
}

class FrameLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    fg_setmode(19);
    fg_setpage(0);
    std::string error;
    ASSERT_TRUE(log->open(path, &error)) << error;
    // The lambda holds a shared pointer of its own, so the log cannot be destroyed while the
    // listener still exists.
    logging_ = kit::add_refresh_listener([log = log](int64_t refresh) { log->on_refresh(refresh); });
  }
  void TearDown() override {
    log->close();
    std::remove(path.c_str());
    kit::reset();
  }

  // The line the log writes for the shown picture at a refresh.
  static std::string line_for(int64_t refresh) {
    std::vector<kit::Rgb> picture(kit::kPageWidth * kit::kPageHeight);
    kit::page_rgb(0, picture.data());
    char text[64];
    // The hash is padded to 16 digits. The longest line takes 20 + 1 + 16 characters and the
    // closing zero, well within 64.
    std::snprintf(text, sizeof text, "%" PRId64 " %016" PRIx64, refresh, host::fnv1a(picture.data(), picture.size()));
    return text;
  }

  std::vector<std::string> lines() const {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }

  static void run_to(int64_t refresh) { kit::wait_until_ns(kit::refresh_start_ns(refresh)); }

  // The test's name is part of the path, so tests of this fixture run side by side do not share a
  // file.
  std::string path = std::string(VORTELIX_BINARY_DIR) + "/frame_log_test_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
  std::shared_ptr<host::FrameLog> log = std::make_shared<host::FrameLog>();
  kit::RefreshHandle logging_;
};

TEST_F(FrameLogTest, LogsTheFirstRefreshAndThenOnlyChangedPictures) {
  std::vector<std::string> expected;
  expected.push_back(line_for(0));
  run_to(2);

  fg_setcolor(15);
  fg_rect(10, 40, 20, 30);
  // The clock stands at the start of refresh 2, so what is drawn now is first seen at refresh 3.
  expected.push_back(line_for(3));
  run_to(5);

  fg_rect(10, 40, 20, 30);  // the same pixels once more: no new picture
  run_to(7);

  fg_setcolor(0);
  fg_rect(10, 40, 20, 30);  // back to the first picture, a change all the same
  expected.push_back(line_for(8));
  run_to(20);

  EXPECT_EQ(lines(), expected);
  // Cutting two characters leaves the hash alone, which holds only while the refresh numbers (0, 3
  // and 8) have one digit.
  EXPECT_NE(expected[0].substr(2), expected[1].substr(2));
  EXPECT_EQ(expected[0].substr(2), expected[2].substr(2));
}

TEST_F(FrameLogTest, WritesNothingOnceClosed) {
  run_to(1);
  log->close();
  fg_setcolor(4);
  fg_rect(0, 319, 0, 199);
  run_to(5);
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(log->close());
  EXPECT_EQ(log->error(), "");
}

// The log is given up at the first line that cannot be written, and its
// close tells why.
TEST(FrameLog, AFullDeviceIsReportedWithItsReason) {
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  fg_setmode(19);
  auto log = std::make_shared<host::FrameLog>();
  std::string error;
  // Opening /dev/full succeeds and only writing to it fails, so the error has to come from the
  // log's lines and not from open.
  ASSERT_TRUE(log->open("/dev/full", &error)) << error;
  const kit::RefreshHandle listening = kit::add_refresh_listener([log](int64_t refresh) { log->on_refresh(refresh); });
  kit::wait_until_ns(kit::refresh_start_ns(3));
  EXPECT_FALSE(log->close());
  EXPECT_EQ(log->error(), "/dev/full: cannot write the frames log (No space left on device)");
  kit::reset();
}

}  // namespace
