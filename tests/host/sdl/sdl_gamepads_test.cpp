// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_gamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "display/dirty.h"
#include "display/graphic.h"
#include "display/panels.h"
#include "game/objects.h"
#include "game/play.h"
#include "host/sdl/sdl_host.h"
#include "input/input.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/joystick.h"
#include "kit/keyboard.h"
#include "kit/video.h"
#include "menu/items.h"
#include "menu/menu.h"

namespace host {
namespace {

// The axes and buttons SDL's virtual gamepad maps: the left stick on axes 0
// and 1; A, B and the D-pad among the buttons.
constexpr int kAxes = 6;
constexpr int kButtons = 15;
constexpr int kStickX = 0, kStickY = 1;
constexpr int kA = 0, kB = 1, kBack = 4, kStart = 6, kDpadUp = 11, kDpadDown = 12, kDpadLeft = 13, kDpadRight = 14;

// A window host with the game's input set up, and a synthetic gamepad that
// can be plugged in and pulled out.
class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The offscreen window never has the keyboard focus, without which SDL
    // keeps gamepad events from the program.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    std::string why;
    host_ = SdlHost::open(SdlOptions{Scale::sharp, false, false}, &why);
    ASSERT_TRUE(host_) << why;
    host_->start();
    g.Init(19, 0, nullptr);
    IO = InputControl();
    IO.Setup();
  }

  void TearDown() override {
    unplug();
    host_.reset();
    kit::reset();
  }

  void plug() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, kAxes, kButtons, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index_);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    stick_[0] = stick_[1] = 0;
    settle("connection", [] { return fg_joyconnected(1) == 1; });
  }

  void unplug() {
    if (!pad_) return;
    SDL_JoystickClose(pad_);
    SDL_JoystickDetachVirtual(index_);
    pad_ = nullptr;
    settle("removal", [] { return fg_joyconnected(1) == 0; });
  }

  // Stick positions beyond full deflection reach the kit as full.
  void axis(int which, int16_t value) {
    SDL_JoystickSetVirtualAxis(pad_, which, value);
    stick_[which] = std::max<int>(value, -kit::kJoystickFull);
    settle("stick", [this, which] { return on_axis(which) == stick_[which]; });
  }

  // A and B are the kit's buttons 1 and 2; a D-pad direction held is full
  // deflection on its axis, and let go gives the axis back to the stick.
  void button(int which, bool down) {
    SDL_JoystickSetVirtualButton(pad_, which, down ? 1 : 0);
    if (which == kA || which == kB) {
      const int bit = which == kA ? 1 : 2;
      settle("button", [bit, down] { return (fg_button(1) & bit) == (down ? bit : 0); });
      return;
    }
    const int on = which == kDpadLeft || which == kDpadRight ? kStickX : kStickY;
    const int full = which == kDpadUp || which == kDpadLeft ? -kit::kJoystickFull : kit::kJoystickFull;
    const int expected = down ? full : stick_[on];
    settle("D-pad", [this, on, expected] { return on_axis(on) == expected; });
  }

  // SDL reads the gamepads when the host asks for events, at most once a
  // millisecond; a few seconds without the change is a failure.
  void settle(const char* what, const std::function<bool()>& reached) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!reached() && std::chrono::steady_clock::now() < deadline) {
      SDL_Delay(1);
      host_->pump();
    }
    ASSERT_TRUE(reached()) << "the gamepad's " << what << " never reached the kit";
  }

  static int on_axis(int which) { return which == kStickX ? position().x : position().y; }

  struct Position {
    int x, y;
  };
  static Position position() {
    Position p{};
    fg_joyposition(1, &p.x, &p.y);
    return p;
  }

  std::unique_ptr<SdlHost> host_;
  SDL_Joystick* pad_ = nullptr;
  int stick_[2] = {0, 0};
  int index_ = -1;
};

TEST_F(SdlGamepadTest, PluggingInAndPullingOutConnectsTheJoystick) {
  EXPECT_EQ(host_->gamepads(), 0);
  EXPECT_EQ(fg_joyconnected(1), 0);
  IO.Read();
  EXPECT_EQ(IO.devices, 2);

  plug();
  EXPECT_EQ(host_->gamepads(), 1);
  EXPECT_EQ(fg_joyconnected(1), 1);
  IO.Read();
  EXPECT_EQ(IO.joyPresent, 1);
  EXPECT_EQ(IO.devices, 2 | 4);

  button(kA, true);
  unplug();
  EXPECT_EQ(host_->gamepads(), 0);
  EXPECT_EQ(fg_joyconnected(1), 0);
  EXPECT_EQ(fg_button(1), 0);
  IO.Read();
  EXPECT_EQ(IO.devices, 2);
}

TEST_F(SdlGamepadTest, AAndBAreTheButtonsAndTheStickAndDpadThePosition) {
  plug();
  button(kA, true);
  EXPECT_EQ(fg_button(1), 1);
  button(kB, true);
  EXPECT_EQ(fg_button(1), 3);
  button(kA, false);
  button(kB, false);
  EXPECT_EQ(fg_button(1), 0);

  axis(kStickX, 20000);
  axis(kStickY, -32768);
  EXPECT_EQ(position().x, 20000);
  EXPECT_EQ(position().y, -kit::kJoystickFull);
  button(kDpadLeft, true);
  button(kDpadDown, true);
  EXPECT_EQ(position().x, -kit::kJoystickFull);
  EXPECT_EQ(position().y, kit::kJoystickFull);
  button(kDpadLeft, false);
  EXPECT_EQ(position().x, 20000);
}

// In play, as the game's held-key handler reads them: Start is P (the
// pause), Back is Esc (the game ends); pulled out, the pad lets go of both.
TEST_F(SdlGamepadTest, InPlayStartIsPAndBackIsEsc) {
  constexpr int kEscScan = 1, kPScan = 25;
  fg_kbinit(1);
  plug();
  const auto press = [this](int which, bool down, int scan) {
    SDL_JoystickSetVirtualButton(pad_, which, down ? 1 : 0);
    settle("Start or Back", [scan, down] { return fg_kbtest(scan) == (down ? 1 : 0); });
  };
  press(kStart, true, kPScan);
  EXPECT_EQ(fg_kbtest(kEscScan), 0);
  press(kStart, false, kPScan);
  press(kBack, true, kEscScan);
  EXPECT_EQ(fg_kbtest(kPScan), 0);
  unplug();
  EXPECT_EQ(fg_kbtest(kEscScan), 0);
  fg_kbinit(0);
}

TEST_F(SdlGamepadTest, AGamepadPluggedInBeforeTheKitWasResetIsStillThere) {
  plug();
  kit::reset();
  EXPECT_EQ(fg_joyconnected(1), 0);
  host_->start();
  EXPECT_EQ(fg_joyconnected(1), 1);
}

// A gamepad connected before the window opened is the game's from the
// start, before any event was handled: SDL's word of it comes through the
// event queue, which a sleep already due (a game behind its clock) does not
// look at.
TEST(SdlGamepadsAtStart, OneConnectedBeforeTheWindowOpenedIsThereFromTheStart) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, kAxes, kButtons, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  std::string why;
  auto host = SdlHost::open(SdlOptions{Scale::sharp, false, false}, &why);
  ASSERT_TRUE(host) << why;
  host->start();
  g.Init(19, 0, nullptr);
  IO = InputControl();
  IO.Setup();

  host->sleep_until_ns(host->real_ns());
  EXPECT_EQ(host->gamepads(), 1);
  IO.Read();
  EXPECT_EQ(IO.joyPresent, 1);
  EXPECT_EQ(IO.devices, 2 | 4);

  host.reset();
  kit::reset();
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Title, blank, then three entries to move between; the last one closes.
class SdlGamepadMenuTest : public SdlGamepadTest {
 protected:
  void SetUp() override {
    SdlGamepadTest::SetUp();
    InitDirtyPages();
    areaCount = 0;
    areaTop = -1;
    M_PreFunc = nullptr;
    M_PostFunc = nullptr;
    M_x = M_x2 = M_y = M_y2 = 0;
    for (MenuItem* item : {static_cast<MenuItem*>(&title_), static_cast<MenuItem*>(&blank_), &first_, &second_,
                           static_cast<MenuItem*>(&leave_)})
      menu_.Add(item);
    menu_.Init(1);
    menu_.Draw();
  }

  // The menu acts on a button once it is let go, which the gamepad does as
  // soon as the input control has seen the button (`bit`) down.
  void release_once_seen(int which, int bit) {
    releasing_ = kit::add_refresh_listener([pad = pad_, which, bit](int64_t) {
      if (IO.joyButtons & bit) SDL_JoystickSetVirtualButton(pad, which, 0);
    });
  }

  kit::RefreshHandle releasing_;
  Title title_{"Pad", 10};
  Blank blank_;
  MenuItem first_{"First"};
  MenuItem second_{"Second"};
  Exit leave_{"Leave"};
  Menu menu_;
};

TEST_F(SdlGamepadMenuTest, TheStickAndTheDpadMoveTheHighlightAndAChooses) {
  plug();
  const int start = menu_.current;
  ASSERT_EQ(start, 2);
  // Within half deflection nothing moves.
  axis(kStickY, 16000);
  menu_.Event();
  EXPECT_EQ(menu_.current, start);

  // A direction held repeats as a key does, so each push is let go and seen
  // let go, as the game's polls see it, before the next.
  const auto let_go = [this](const std::function<void()>& release) {
    release();
    menu_.Event();
  };
  axis(kStickY, 30000);
  menu_.Event();
  EXPECT_EQ(menu_.current, start + 1);
  let_go([this] { axis(kStickY, 0); });

  button(kDpadDown, true);
  menu_.Event();
  EXPECT_EQ(menu_.current, start + 2);
  let_go([this] { button(kDpadDown, false); });
  button(kDpadUp, true);
  menu_.Event();
  EXPECT_EQ(menu_.current, start + 1);
  let_go([this] { button(kDpadUp, false); });

  button(kDpadDown, true);
  menu_.Event();
  let_go([this] { button(kDpadDown, false); });
  ASSERT_EQ(menu_.current, start + 2);
  button(kA, true);
  release_once_seen(kA, 1);
  menu_.Event();
  EXPECT_EQ(menu_.done, 1);
}

TEST_F(SdlGamepadMenuTest, BLeavesTheMenu) {
  plug();
  button(kB, true);
  release_once_seen(kB, 2);
  menu_.Event();
  EXPECT_EQ(menu_.done, 1);
}

TEST_F(SdlGamepadTest, TheStickMovesThePaddleInProportion) {
  Demo = 0;
  plug();
  const struct {
    int16_t x;
    int dx;
  } cases[] = {{32767, 5}, {-32768, -5}, {16384, 2}, {-9000, -1}, {3000, 0}};
  for (const auto& c : cases) {
    axis(kStickX, c.x);
    IO.Read();
    EXPECT_EQ(paddle_displacement(), c.dx) << c.x;
  }
  axis(kStickX, 0);
  button(kDpadRight, true);
  IO.Read();
  EXPECT_EQ(paddle_displacement(), 5);
  button(kA, true);
  IO.Read();
  paddle_displacement();
  EXPECT_NE(mb, 0);
}

}  // namespace
}  // namespace host
