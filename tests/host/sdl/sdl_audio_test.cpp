#include "host/sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sdl_host_fixture.h"
#include "kit/clock.h"

namespace host {
namespace {

// The process's threads in the realtime round-robin class.
std::vector<pid_t> realtime_threads() {
  std::vector<pid_t> found;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
    if ((sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK) == SCHED_RR) found.push_back(tid);
  }
  return found;
}

bool realtime_allowed() {
  bool allowed = false;
  std::thread probe([&allowed] {
    sched_param lowest{};
    lowest.sched_priority = sched_get_priority_min(SCHED_RR);
    allowed = sched_setscheduler(0, SCHED_RR, &lowest) == 0;
  });
  probe.join();
  return allowed;
}

TEST(SdlAudio, TheThreadThatFeedsTheDeviceRunsInRealtimeWhereTheSystemAllowsIt) {
  if (!realtime_allowed()) GTEST_SKIP() << "this user may not run threads in realtime";
  use_offscreen_drivers();
  kit::reset();
  std::string why;
  auto window = SdlHost::open(SdlOptions{}, &why);
  ASSERT_TRUE(window) << why;
  ASSERT_TRUE(window->has_audio());
  window->start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (realtime_threads().empty() && std::chrono::steady_clock::now() < deadline) kit::wait_ns(10'000'000);
  const std::vector<pid_t> found = realtime_threads();
  window.reset();
  kit::reset();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0], static_cast<pid_t>(syscall(SYS_gettid)));
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}

}  // namespace
}  // namespace host
