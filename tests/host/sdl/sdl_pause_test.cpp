// SPDX-License-Identifier: GPL-2.0-or-later
// The window host standing still while the window is away: its clock, what
// the game is told, and what the window shows meanwhile.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "kit/video.h"
#include "sdl_host_fixture.h"

namespace host {
namespace {

constexpr uint8_t kPScan = 25;

int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Returns once the real clock has moved on a millisecond from `since`:
// time the window is away, which a clock standing still must not count.
int64_t real_time_passes(int64_t since) {
  int64_t now = steady_now_ns();
  while (now - since < 1'000'000) now = steady_now_ns();
  return now;
}

// Only the host's own pumps run here, never a kit wait: while the game
// stands still a wait would not end.
class SdlPauseTest : public SdlHostTest {
 protected:
  void SetUp() override {
    SdlOptions options{Scale::integer, false, true};
    options.focus_pause = true;
    open_host(options);
  }

  void click(bool down) { button(SDL_BUTTON_LEFT, down); }
};

TEST_F(SdlPauseTest, AwayTheClockStandsStillAndAKeyBackInTheWindowGoesOnUnseen) {
  fg_kbinit(1);
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(host_->frozen());
  const int64_t stood = host_->real_ns();
  const int64_t back = real_time_passes(steady_now_ns());
  EXPECT_EQ(host_->real_ns(), stood);

  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(host_->frozen());
  key(SDL_KEYDOWN, SDL_SCANCODE_P);
  text("p");
  EXPECT_FALSE(host_->frozen());
  EXPECT_EQ(fg_kbtest(kPScan), 0);
  key(SDL_KEYUP, SDL_SCANCODE_P);
  // The time away is not the game's: its clock goes on from where it stood,
  // by no more than the real time since the key that went on.
  const int64_t gone_on = host_->real_ns() - stood;
  EXPECT_LE(gone_on, steady_now_ns() - back);
  fg_kbinit(0);
  unsigned char typed = 0, aux = 0;
  fg_intkey(&typed, &aux);
  EXPECT_EQ(typed, 0);

  // The next key is the game's again.
  fg_kbinit(1);
  key(SDL_KEYDOWN, SDL_SCANCODE_P);
  EXPECT_EQ(fg_kbtest(kPScan), 1);
  key(SDL_KEYUP, SDL_SCANCODE_P);
}

TEST_F(SdlPauseTest, TheClickThatGoesOnTakesThePointerBackAndIsNotTheGames) {
  window_event(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(host_->frozen());
  click(true);
  EXPECT_TRUE(host_->frozen()) << "a minimised window took a click";
  click(false);
  window_event(SDL_WINDOWEVENT_RESTORED);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  click(true);
  EXPECT_FALSE(host_->frozen());
  EXPECT_TRUE(host_->mouse_captured());
  int x = 0, y = 0, buttons = 0;
  fg_mousepos(&x, &y, &buttons);
  EXPECT_EQ(buttons, 0);
  click(false);
}

// 960 x 720 in whole multiples shows the page at 2 x 2 from (160, 160): the
// notice's box spans page rows 92 to 107, window rows 344 to 375.
TEST_F(SdlPauseTest, TheWindowShowsThePictureDimmedWithTheNoticeAndThenThePageAgain) {
  fg_setmode(19);
  fg_setcolor(15);
  fg_rect(0, 319, 0, 199);
  kit::wait_ns(50'000'000);
  ASSERT_EQ(window_pixel(host_->window(), 480, 280), 0xFFFFFFu);

  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(window_pixel(host_->window(), 480, 280), 0x555555u);
  EXPECT_EQ(window_pixel(host_->window(), 480, 344), 0xAAAAAAu);
  EXPECT_EQ(window_pixel(host_->window(), 176, 346), 0x000000u);
  // The page itself is untouched: shots and frame logs are taken from it.
  std::vector<kit::Rgb> page(kit::kPageWidth * kit::kPageHeight);
  kit::page_rgb(0, page.data());
  EXPECT_EQ(page[100 * kit::kPageWidth + 8].r, 255);

  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  EXPECT_EQ(window_pixel(host_->window(), 480, 280), 0xFFFFFFu);
  EXPECT_EQ(window_pixel(host_->window(), 176, 346), 0xFFFFFFu);
}

// The shots are of the page: a shot taken while the game stands still shows
// it as it stands, without the dimming or the notice.
TEST_F(SdlPauseTest, AShotTakenMeanwhileHoldsNoNotice) {
  char pattern[] = "/tmp/sdl_pause_shots_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  SdlOptions options{Scale::integer, false, true, folder};
  options.focus_pause = true;
  open_host(options);
  fg_setmode(19);
  fg_setcolor(15);
  fg_rect(0, 319, 0, 199);
  kit::wait_ns(50'000'000);
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  key(SDL_KEYDOWN, SDL_SCANCODE_F12);
  key(SDL_KEYUP, SDL_SCANCODE_F12);
  EXPECT_TRUE(host_->frozen()) << "F12 is the host's: it does not go on";
  int shots = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, entry.path().c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    if (image.width != 320) continue;
    ++shots;
    for (const auto& [x, y] : {std::pair{160, 60}, std::pair{8, 93}, std::pair{160, 92}, std::pair{64, 99}}) {
      EXPECT_EQ(rgb[(y * 320 + x) * 3], 255) << x << "," << y;
    }
  }
  EXPECT_EQ(shots, 1);
  std::filesystem::remove_all(folder);
}

TEST_F(SdlPauseTest, TheSoundIsHeldWhileTheGameStandsStill) {
  SdlOptions options{Scale::integer, true, true};
  options.focus_pause = true;
  open_host(options);
  ASSERT_TRUE(host_->has_audio());
  EXPECT_TRUE(host_->sound_playing());
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(host_->sound_playing());
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(host_->sound_playing());
  click(true);
  EXPECT_TRUE(host_->sound_playing());
  click(false);
}

TEST(SdlPauseOff, FocusLostDoesNotStopTheClock) {
  use_offscreen_drivers();
  kit::reset();
  std::string why;
  auto window = SdlHost::open(SdlOptions{Scale::integer, false, true}, &why);
  ASSERT_TRUE(window) << why;
  window->start();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window->window());
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  window->pump();
  EXPECT_FALSE(window->frozen());
  const int64_t before = window->real_ns();
  real_time_passes(steady_now_ns());
  EXPECT_GT(window->real_ns(), before);
  window.reset();
  kit::reset();
}

}  // namespace
}  // namespace host
