// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdl_host_fixture.h"
#include "kit/clock.h"
#include "kit/speaker.h"

namespace host {
namespace {

// Every block the device is handed, as its callback returns: when (on the
// host's clock) and whether it holds a loud sample.
struct Block {
  int64_t real_ns;
  bool loud;
};

std::mutex handed_mutex;
std::vector<Block> handed;
SdlHost* handed_clock = nullptr;
SDL_AudioCallback host_callback = nullptr;

void noting_callback(void* userdata, Uint8* out, int bytes) {
  host_callback(userdata, out, bytes);
  bool loud = false;
  const auto* samples = reinterpret_cast<const int16_t*>(out);
  for (int i = 0; i < bytes / 2; ++i) loud = loud || std::abs(samples[i]) > 300;
  std::lock_guard<std::mutex> lock(handed_mutex);
  if (handed_clock != nullptr) handed.push_back({handed_clock->real_ns(), loud});
}

std::vector<Block> blocks_handed() {
  std::lock_guard<std::mutex> lock(handed_mutex);
  return handed;
}

}  // namespace
}  // namespace host

// The window host's device is opened through here, its callback wrapped so
// that the tests see what it hands over.
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  SDL_AudioSpec wrapped = *desired;
  host::host_callback = desired->callback;
  wrapped.callback = host::noting_callback;
  return open(device, iscapture, &wrapped, obtained, allowed_changes);
}

namespace host {
namespace {

constexpr int64_t kMs = 1'000'000;

struct RestCase {
  int64_t now_ms;
  int64_t silent_from_ms;
  bool rests;
};

TEST(SdlAudio, TheDeviceRestsOnceTheSpeakerHasBeenSilentATenthOfASecond) {
  const RestCase cases[] = {
      {0, 0, false},       {99, 0, false},       {100, 0, true},         {5000, 0, true},
      {1200, 1150, false}, {1250, 1150, true},   {1000, 1400, false},    {1000, INT64_MAX / kMs, false},
  };
  for (const RestCase& c : cases) {
    const int64_t silent_from = c.silent_from_ms == INT64_MAX / kMs ? INT64_MAX : c.silent_from_ms * kMs;
    EXPECT_EQ(device_may_rest(c.now_ms * kMs, silent_from), c.rests) << c.now_ms << " " << c.silent_from_ms;
  }
}

TEST(SdlAudio, OnlyDevicesKnownToPlayOnAfterARestRest) {
  const std::pair<const char*, bool> cases[] = {
      {"pulseaudio", true}, {"dummy", true}, {"disk", true},  {"alsa", false},
      {"pipewire", false},  {"jack", false}, {"", false},     {nullptr, false},
  };
  for (const auto& [driver, rests] : cases) {
    EXPECT_EQ(driver_plays_on_after_rest(driver), rests) << (driver ? driver : "none");
  }
}

// SDL's disk device: it writes what it is handed to a file, a block every
// 3 ms, a little slower than the samples' own pace (2.7 ms), as a real
// device's clock may run, so that the stream follows the earliest calls.
class SdlAudioRest : public SdlHostTest {
 protected:
  void SetUp() override {
    std::string folder_template = (std::filesystem::temp_directory_path() / "vortelix-rest-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder_template.data()), nullptr);
    folder_ = folder_template;
    SdlOptions options{Scale::integer, true, true};
    options.focus_pause = true;
    use_offscreen_drivers();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder_ + "/handed.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "3", 1);
    kit::reset();
    std::string why;
    host_ = SdlHost::open(options, &why);
    use_offscreen_drivers();
    ASSERT_TRUE(host_) << why;
    ASSERT_TRUE(host_->has_audio());
    host_->start();
    std::lock_guard<std::mutex> lock(handed_mutex);
    handed.clear();
    handed_clock = host_.get();
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(handed_mutex);
      handed_clock = nullptr;
      handed.clear();
    }
    SdlHostTest::TearDown();
    std::filesystem::remove_all(folder_);
  }

  std::string folder_;

  // Waits on the game's clock until no block was handed for 200 ms.
  bool rested() {
    for (int k = 0; k < 100; ++k) {
      const size_t before = blocks_handed().size();
      kit::wait_ns(200 * kMs);
      if (blocks_handed().size() == before) return true;
    }
    return false;
  }
};

// The first rest ends by itself a tenth of a second in, and the device
// plays silence for over a third of a second, so that the stream sees the
// queue it keeps once it has run dry; it then rests again, and its later
// rests last until a sound.
TEST_F(SdlAudioRest, TheFirstRestEndsOnceInSilence) {
  ASSERT_TRUE(rested());
  const size_t at_rest = blocks_handed().size();
  kit::wait_ns(500 * kMs);
  EXPECT_EQ(blocks_handed().size(), at_rest);
  const std::vector<Block> all = blocks_handed();
  std::vector<size_t> woken;
  for (size_t k = 1; k < all.size(); ++k) {
    EXPECT_FALSE(all[k].loud) << k;
    if (all[k].real_ns - all[k - 1].real_ns >= 80 * kMs) woken.push_back(k);
  }
  ASSERT_EQ(woken.size(), 1u);
  EXPECT_GE(all.back().real_ns - all[woken[0]].real_ns, 340 * kMs);
}

// The device asks for a block every 3 ms while it plays. At rest it
// asks for none, also while the game stands still and goes on; the sound
// that wakes it is in the first three blocks it is handed (the first ends
// the stream's margin before the call, which may be before the sound began,
// and the game's clock may run up to 2 ms ahead of the real one until it
// next sleeps), not after the silence the rest would otherwise leave in the
// stream.
TEST_F(SdlAudioRest, TheDeviceAsksForNothingAtRestAndTheNextSoundIsInItsFirstBlocks) {
  ASSERT_TRUE(rested());
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(host_->frozen());
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  button(SDL_BUTTON_LEFT, true);
  button(SDL_BUTTON_LEFT, false);
  ASSERT_FALSE(host_->frozen());
  const size_t at_rest = blocks_handed().size();
  kit::wait_ns(300 * kMs);
  ASSERT_EQ(blocks_handed().size(), at_rest);

  const int16_t pairs[] = {440, 4, 0};
  const int64_t began = host_->real_ns();
  fg_sounds(pairs, 1);
  kit::wait_ns(100 * kMs);
  const std::vector<Block> all = blocks_handed();
  const std::vector<Block> after(all.begin() + static_cast<long>(at_rest), all.end());
  ASSERT_GE(after.size(), 3u);
  EXPECT_TRUE(after[0].loud || after[1].loud || after[2].loud);
  EXPECT_GE(after[0].real_ns, began);
  // Closing the device while it rests again returns.
  ASSERT_TRUE(rested());
  host_.reset();
}

// However short the rest, the device without a queue ran dry, and the sound
// that ends it comes in its first blocks, not after as much silence as the
// rest took.
TEST_F(SdlAudioRest, ASoundJustAfterTheDeviceWentToRestIsInItsFirstBlocks) {
  ASSERT_TRUE(rested());
  const int16_t pairs[] = {440, 1, 0};
  fg_sounds(pairs, 1);
  kit::wait_ns(100 * kMs);
  // The rest begins at the first refresh 100 ms after the sound's end; the
  // next sound comes 12 ms into it, four blocks.
  int64_t refresh = kit::current_refresh();
  while (kit::refresh_start_ns(refresh) < kit::speaker_silent_from_ns() + kRestAfterSilenceNs) ++refresh;
  kit::wait_until_ns(kit::refresh_start_ns(refresh) + 12 * kMs);
  const size_t at_rest = blocks_handed().size();
  fg_sounds(pairs, 1);
  kit::wait_ns(100 * kMs);
  const std::vector<Block> all = blocks_handed();
  const std::vector<Block> after(all.begin() + static_cast<long>(at_rest), all.end());
  ASSERT_GE(after.size(), 3u);
  EXPECT_TRUE(after[0].loud || after[1].loud || after[2].loud);
}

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
