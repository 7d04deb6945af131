// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "sdl_host_fixture.h"
#include "kit/clock.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "kit/speaker.h"
#include "kit/video.h"

namespace host {
namespace {

// Runs the chords under both ways the game reads keys: first held keys, asked for by scan code
// through fg_kbtest, then the keystroke buffer that typed() reads. Neither may show a key the host
// has taken for itself.
TEST_F(SdlHostTest, F11AndAltEnterToggleFullscreenWithoutReachingTheGame) {
  fg_kbinit(1);
  EXPECT_FALSE(host_->fullscreen());
  key(SDL_KEYDOWN, SDL_SCANCODE_F11);
  EXPECT_TRUE(host_->fullscreen());
  EXPECT_EQ(fg_kbtest(87), 0);
  // A held F11 repeats its key-down. Were repeats not ignored, the window would flip back and
  // forth for as long as the key stayed down.
  key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, true);
  EXPECT_TRUE(host_->fullscreen());
  key(SDL_KEYUP, SDL_SCANCODE_F11);

  // The window is fullscreen from the F11 above, so this chord must leave fullscreen, and the
  // keypad Enter with the right Alt below must enter it again.
  key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_FALSE(host_->fullscreen());
  EXPECT_EQ(fg_kbtest(28), 0);
  // Alt goes up before Enter, so Enter's release arrives without the Alt modifier, as it may from
  // a real keyboard.
  key(SDL_KEYUP, SDL_SCANCODE_LALT);
  key(SDL_KEYUP, SDL_SCANCODE_RETURN);
  key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, KMOD_RALT);
  EXPECT_TRUE(host_->fullscreen());
  key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER);

  // From here keystrokes go to the buffer. typed() gives 0 when none is waiting, so one check
  // after both chords covers the two of them.
  fg_kbinit(0);
  press(SDL_SCANCODE_F11);
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_EQ(typed(), 0);
  // Without Alt, Enter is the game's again.
  key(SDL_KEYUP, SDL_SCANCODE_RETURN);
  press(SDL_SCANCODE_RETURN);
  // Enter is key 13 with aux 0, which typed() packs as 13 * 256 + 0 = 3328.
  EXPECT_EQ(typed(), 13 * 256);
}

// Width x height of each PNG in the folder.
std::vector<std::pair<int, int>> png_sizes(const std::string& folder) {
  std::vector<std::pair<int, int>> sizes;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    png_image image;
    // libpng's simplified API wants the struct zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Whatever cannot be opened and read as a PNG is left out, including a link whose target does
    // not exist, so only images really written are counted.
    if (png_image_begin_read_from_file(&image, entry.path().c_str()) == 0) continue;
    sizes.emplace_back(static_cast<int>(image.width), static_cast<int>(image.height));
    // Only the header was read. The image is never finished, so the reader's state has to be
    // released by hand.
    png_image_free(&image);
  }
  // A directory is listed in no particular order. Sorting by width, then height, lets the tests
  // compare with a fixed list, and duplicates stay in it.
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

TEST_F(SdlHostTest, F12SavesThePageAndItsFourByThreeCopyWithoutReachingTheGame) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/sdl_host_shots_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  // Replaces the host that SetUp opened with one that saves its shots in this folder.
  open_host(SdlOptions{Scale::sharp, false, false, folder});
  fg_setmode(19);

  fg_kbinit(1);
  key(SDL_KEYDOWN, SDL_SCANCODE_F12);
  // The repeat must not save again: the check below finds one pair of files, the 320 x 200 page
  // and its copy at 5 x 320 = 1600 by 6 x 200 = 1200.
  key(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE, true);
  EXPECT_EQ(fg_kbtest(0), 0);
  key(SDL_KEYUP, SDL_SCANCODE_F12);
  EXPECT_EQ(fg_kbtest(0), 0);
  using Sizes = std::vector<std::pair<int, int>>;
  EXPECT_EQ(png_sizes(folder), (Sizes{{320, 200}, {1600, 1200}}));

  fg_kbinit(0);
  press(SDL_SCANCODE_F12);
  EXPECT_EQ(typed(), 0);
  // The second press may come within the same second as the first, and must still add two files
  // instead of replacing the earlier ones.
  EXPECT_EQ(png_sizes(folder), (Sizes{{320, 200}, {320, 200}, {1600, 1200}, {1600, 1200}}));
  std::filesystem::remove_all(folder);
}

// In a folder others may write, links planted under the names of the
// coming seconds' shots point where the planter wants a file made; F12
// steps over them and writes only files of its own.
TEST_F(SdlHostTest, F12FollowsNoLinkPlantedUnderTheComingNames) {
  char pattern[] = "/tmp/sdl_host_shots_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string folder = root + "/shared";
  const std::string elsewhere = root + "/elsewhere";
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(elsewhere);
  // Shots are named by the local time in whole seconds. Links for this second and the next four,
  // two for each, leave time to open the host and press F12 before the planted names run out.
  const std::time_t now = std::time(nullptr);
  for (std::time_t when = now; when < now + 5; ++when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (const char* tail : {".png", "-4x3.png"}) {
      const std::string name = std::string("/vortelix-") + stamp + tail;
      // The target's folder exists but the target does not, so a plain open for writing through
      // the link would create the file there.
      ASSERT_EQ(symlink((elsewhere + name).c_str(), (folder + name).c_str()), 0) << name;
    }
  }
  open_host(SdlOptions{Scale::sharp, false, false, folder});
  fg_setmode(19);
  press(SDL_SCANCODE_F12);
  using Sizes = std::vector<std::pair<int, int>>;
  // The planted links lead nowhere and png_sizes skips them, so these two are regular shots saved
  // under other names.
  EXPECT_EQ(png_sizes(folder), (Sizes{{320, 200}, {1600, 1200}}));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "a shot was written where a link pointed";
  std::filesystem::remove_all(root);
}

TEST_F(SdlHostTest, FocusCapturesThePointerAndCtrlF10ReleasesIt) {
  fg_kbinit(1);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(host_->mouse_captured());
  key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  key(SDL_KEYDOWN, SDL_SCANCODE_F10, KMOD_LCTRL);
  EXPECT_FALSE(host_->mouse_captured());
  EXPECT_EQ(fg_kbtest(68), 0);
  key(SDL_KEYUP, SDL_SCANCODE_F10);
  key(SDL_KEYUP, SDL_SCANCODE_LCTRL);
  // Regaining the focus alone does not take the pointer back.
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  // A release by Ctrl+F10 outlasts losing and regaining the focus, unlike the first gain of focus
  // above, which captured the pointer at once.
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(host_->mouse_captured());
}

class SdlHostMouseTest : public SdlHostTest {
 protected:
  // Motion counts only while the pointer is captured, so the focus comes first. The pointer then
  // starts at (160, 100), from which the tests reckon their expected positions.
  void SetUp() override {
    SdlHostTest::SetUp();
    ASSERT_NE(fg_mouseini(), -1);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    fg_mousemov(160, 100);
  }
};

TEST_F(SdlHostMouseTest, MotionIsScaledToThePictureAndKeepsItsFractions) {
  // The 960 x 720 window shows the picture 960 x 720: three host pixels per
  // page pixel across, 3.6 down.
  motion(30, 36);
  // 30 / 3 = 10 across and 36 / 3.6 = 10 down, from (160, 100).
  EXPECT_EQ(mouse().x, 170);
  EXPECT_EQ(mouse().y, 110);
  // Each step is a third of a page pixel. Two make -2/3, which does not move the pointer yet; the
  // third completes a whole pixel, 170 to 169. Rounding each event by itself would lose them all.
  motion(-1, 0);
  motion(-1, 0);
  EXPECT_EQ(mouse().x, 170);
  motion(-1, 0);
  EXPECT_EQ(mouse().x, 169);
  // 18 single steps at 3.6 to the pixel make exactly 5, so 110 becomes 115.
  for (int i = 0; i < 18; ++i) motion(0, 1);
  EXPECT_EQ(mouse().y, 115);
}

TEST_F(SdlHostMouseTest, ButtonsReachTheGame) {
  button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(mouse().buttons, 1);
  button(SDL_BUTTON_RIGHT, true);
  EXPECT_EQ(mouse().buttons, 3);
  button(SDL_BUTTON_LEFT, false);
  button(SDL_BUTTON_RIGHT, false);
  EXPECT_EQ(mouse().buttons, 0);
}

// The left button is still down when the focus goes. The game must see it let go, since the real
// release comes while the pointer is free.
TEST_F(SdlHostMouseTest, ReleasedPointerStopsAndTheClickThatTakesItBackIsKept) {
  button(SDL_BUTTON_LEFT, true);
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(host_->mouse_captured());
  EXPECT_EQ(mouse().buttons, 0);
  motion(30, 30);
  EXPECT_EQ(mouse().x, 160);
  EXPECT_EQ(mouse().y, 100);
  button(SDL_BUTTON_LEFT, false);

  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  // This press finds or makes the pointer captured but is not passed on, so a click meant for the
  // window does nothing in the game. Only the next press counts, as 2.
  button(SDL_BUTTON_RIGHT, true);
  EXPECT_TRUE(host_->mouse_captured());
  EXPECT_EQ(mouse().buttons, 0);
  button(SDL_BUTTON_RIGHT, false);
  motion(30, 0);
  // 160 + 30 / 3 = 170: the motion made while the pointer was free was dropped, not saved up.
  EXPECT_EQ(mouse().x, 170);
  button(SDL_BUTTON_RIGHT, true);
  EXPECT_EQ(mouse().buttons, 2);
}

TEST_F(SdlHostTest, WithoutTheMouseThePointerIsNeverTaken) {
  // Gaining the focus and clicking both lead to a capture in the tests above; with these options
  // neither may.
  open_host(SdlOptions{Scale::sharp, false, false});
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  button(SDL_BUTTON_LEFT, true);
  EXPECT_FALSE(host_->mouse_captured());
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheWaitWithAQuit) {
  window_event(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(kit::quit_requested());
  auto before = std::chrono::steady_clock::now();
  // The wait asks for ten seconds and must be cut short by the exception. Less than five seconds
  // of real time shows that it was not sat out first.
  EXPECT_THROW(kit::wait_ns(int64_t(10) * 1000000000), kit::QuitRequested);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST_F(SdlHostTest, QuitEventRequestsQuit) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_TRUE(kit::quit_requested());
}

TEST(SdlHostSmoke, ShowsTheVisualPageLetterboxed) {
  use_offscreen_drivers();
  kit::reset();
  std::string why;
  auto window = SdlHost::open(SdlOptions{Scale::integer, true, true}, &why);
  ASSERT_TRUE(window) << why;
  window->start();
  fg_setmode(19);
  fg_setcolor(15);
  fg_rect(0, 319, 0, 199);
  std::vector<kit::Rgb> page(kit::kPageWidth * kit::kPageHeight);
  kit::page_rgb(0, page.data());
  // The expected colour is taken from the kit's own rendering of the page, so the test does not
  // depend on what colour 15 looks like.
  uint32_t white = page[0].r << 16 | page[0].g << 8 | page[0].b;
  ASSERT_NE(white, 0u);
  kit::wait_ns(100000000);
  EXPECT_GT(window->presents(), 0);
  // 960 x 720 in whole multiples: 640 x 400 at (160, 160).
  EXPECT_EQ(window_pixel(window->window(), 480, 360), white);
  EXPECT_EQ(window_pixel(window->window(), 160, 160), white);
  // The last pixel of the picture: 160 + 640 - 1 = 799 and 160 + 400 - 1 = 559. The next three
  // probes lie one pixel outside its left, top and right edges.
  EXPECT_EQ(window_pixel(window->window(), 799, 559), white);
  EXPECT_EQ(window_pixel(window->window(), 159, 360), 0u);
  EXPECT_EQ(window_pixel(window->window(), 480, 159), 0u);
  EXPECT_EQ(window_pixel(window->window(), 800, 360), 0u);

  // An unchanged picture is not shown again.
  int64_t shown = window->presents();
  kit::wait_ns(100000000);
  EXPECT_EQ(window->presents(), shown);
  window.reset();
  kit::reset();
}

TEST(SdlHostSmoke, ShowsChangesAndDrawsAnewAtANewSize) {
  use_offscreen_drivers();
  kit::reset();
  std::string why;
  auto window = SdlHost::open(SdlOptions{Scale::integer, false, false}, &why);
  ASSERT_TRUE(window) << why;
  window->start();
  fg_setmode(19);
  fg_setcolor(15);
  fg_rect(0, 319, 0, 199);
  kit::wait_ns(50000000);
  uint32_t white = window_pixel(window->window(), 160, 160);
  ASSERT_NE(white, 0u);

  fg_setcolor(4);
  // Changes a single page pixel. At two by two it covers 160 to 161 both ways in the window, so
  // 162 must still be white.
  fg_rect(0, 0, 0, 0);
  kit::wait_ns(50000000);
  uint32_t red = window_pixel(window->window(), 160, 160);
  EXPECT_NE(red, white);
  EXPECT_EQ(window_pixel(window->window(), 161, 161), red);
  EXPECT_EQ(window_pixel(window->window(), 162, 160), white);
  EXPECT_EQ(window_pixel(window->window(), 160, 162), white);

  // 1920 x 1080 in whole multiples: 1280 x 1000 at (320, 40), four by five.
  SDL_SetWindowSize(window->window(), 1920, 1080);
  // Nothing is drawn on the page after the resize, so the new size alone must bring a full redraw.
  // The changed page pixel now covers 320 to 323 across and 40 to 44 down.
  kit::wait_ns(50000000);
  EXPECT_EQ(window_pixel(window->window(), 320, 40), red);
  EXPECT_EQ(window_pixel(window->window(), 323, 44), red);
  EXPECT_EQ(window_pixel(window->window(), 324, 40), white);
  EXPECT_EQ(window_pixel(window->window(), 320, 45), white);
  EXPECT_EQ(window_pixel(window->window(), 1599, 1039), white);
  EXPECT_EQ(window_pixel(window->window(), 319, 500), 0u);
  EXPECT_EQ(window_pixel(window->window(), 1600, 500), 0u);
  EXPECT_EQ(window_pixel(window->window(), 960, 39), 0u);
  window.reset();
  kit::reset();
}

TEST(SdlHostSmoke, AHiddenWindowIsDrawnWholeWhenItShowsAgain) {
  use_offscreen_drivers();
  kit::reset();
  std::string why;
  auto window = SdlHost::open(SdlOptions{Scale::nearest, false, false}, &why);
  ASSERT_TRUE(window) << why;
  window->start();
  fg_setmode(19);
  // Lets the empty page be shown first, so that the count taken after hiding is settled and the
  // window holds black.
  kit::wait_ns(50000000);
  SDL_HideWindow(window->window());
  int64_t shown = window->presents();
  fg_setcolor(15);
  fg_rect(0, 319, 0, 199);
  kit::wait_ns(50000000);
  EXPECT_EQ(window->presents(), shown);
  EXPECT_EQ(window_pixel(window->window(), 480, 360), 0u);

  SDL_ShowWindow(window->window());
  // Nothing is drawn after the window shows again; what was drawn while it was hidden must appear
  // by itself, right into the corners.
  kit::wait_ns(50000000);
  EXPECT_GT(window->presents(), shown);
  EXPECT_NE(window_pixel(window->window(), 0, 0), 0u);
  EXPECT_NE(window_pixel(window->window(), 959, 719), 0u);
  window.reset();
  kit::reset();
}

// The loud samples in what the disk driver has written so far.
int loud_samples(const std::string& path) {
  // Reads from the beginning on every call, so it can be polled while the driver is still writing.
  // A file that cannot be opened counts as silence.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  int loud = 0;
  int16_t block[4096];
  size_t n;
  while ((n = std::fread(block, sizeof(int16_t), 4096, file)) > 0) {
    for (size_t i = 0; i < n; ++i) loud += block[i] > 1000 || block[i] < -1000;
  }
  std::fclose(file);
  return loud;
}

TEST(SdlHostAudio, PlaysTheSpeakerOnTheSoundDevice) {
  use_offscreen_drivers();
  // The disk driver writes what it is given to a file, in real time.
  std::string path = ::testing::TempDir() + "vortelix_sdl_audio_XXXXXX";
  // Creates the file only to claim a unique name; the driver opens it by that name.
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  close(fd);
  // Must follow use_offscreen_drivers, which chooses the dummy driver, and come before the host
  // opens the device.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  kit::reset();
  std::string why;
  auto window = SdlHost::open(SdlOptions{}, &why);
  ASSERT_TRUE(window) << why;
  ASSERT_TRUE(window->has_audio());
  window->start();
  // 275 ms of 440 Hz: over 13000 loud samples at 48 kHz once it has played.
  const int16_t beep[] = {440, 20, 0, 0};
  fg_sounds(beep, 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (loud_samples(path) <= 1000 && std::chrono::steady_clock::now() < deadline) kit::wait_ns(10000000);
  // Closes the device before the final count, so that nothing is still being written.
  window.reset();
  kit::reset();
  const int loud = loud_samples(path);
  std::remove(path.c_str());
  EXPECT_GT(loud, 1000);
}

TEST(SdlHostAudio, WithoutASoundDeviceTheGameRunsOnInSilence) {
  use_offscreen_drivers();
  // SDL has no audio driver of this name, so sound cannot start, but the window must open all the
  // same.
  setenv("SDL_AUDIODRIVER", "none_such", 1);
  std::string why;
  auto window = SdlHost::open(SdlOptions{}, &why);
  ASSERT_TRUE(window) << why;
  EXPECT_FALSE(window->has_audio());
}

TEST(SdlHostAudio, SoundOffOpensNoDevice) {
  use_offscreen_drivers();
  std::string why;
  // The dummy driver would be available here, so the missing device is due to the option and not
  // to the system.
  auto window = SdlHost::open(SdlOptions{Scale::sharp, false, true}, &why);
  ASSERT_TRUE(window) << why;
  EXPECT_FALSE(window->has_audio());
}

TEST(SdlHostOpen, FailsWithTheReasonWhenThereIsNoDisplay) {
  const char* display = std::getenv("DISPLAY");
  // Kept as a copy, since the pointer from getenv may not outlive a change to the environment.
  std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string why;
  auto window = SdlHost::open(SdlOptions{}, &why);
  // Put back before the checks, so that later tests find the environment as it was. A variable
  // that was unset stays unset.
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_FALSE(window);
  EXPECT_FALSE(why.empty());
}

TEST(SdlHostOpen, RefusesToRunInvisiblyOnSdlsFallbackDriver) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  std::string saved_display = display ? display : "", saved_wayland = wayland ? wayland : "",
              saved_driver = driver ? driver : "";
  // With no driver named and no display variable set, the choice of driver is left to SDL.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  std::string why;
  auto window = SdlHost::open(SdlOptions{Scale::sharp, false, false}, &why);
  if (display) setenv("DISPLAY", saved_display.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
  if (driver) setenv("SDL_VIDEODRIVER", saved_driver.c_str(), 1);
  // A driver may reach a screen without either variable; the host then opens rightly and there is
  // no refusal to test. The skip returns from the test, so it has to come after the variables are
  // restored.
  if (window) GTEST_SKIP() << "this machine has a display driver that needs no display variable";
  EXPECT_NE(why.find("no display"), std::string::npos) << why;
}

}  // namespace
}  // namespace host
