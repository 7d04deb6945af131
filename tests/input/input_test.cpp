// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/input.h"

#include <gtest/gtest.h>

#include <ostream>

#include "kit/clock.h"
#include "kit/host.h"
#include "kit/joystick.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "kit/video.h"

namespace {

// Drives the kit's simulated keyboard, mouse, gamepad and clock, and checks what the shared IO
// object reports for them. A test queues or holds some input, makes one ReadKey, Read or Wait
// call, then looks at the fields that call filled in. The fixture rebuilds IO before a test, since
// it is one global object whose fields would otherwise carry over. The Wait tests inject their
// input from refresh listeners, because the call blocks and time moves on inside it.
constexpr int kLeft = 1;
constexpr int kRight = 2;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    fg_setmode(19);
    IO = InputControl();
    IO.Setup();
  }

  // Asks the mouse driver itself rather than IO's fields, so it shows that the pointer was really
  // moved back to the centre.
  static void ExpectMouseAtRest() {
    int x, y, buttons;
    fg_mousepos(&x, &y, &buttons);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);
  }
};

TEST_F(InputTest, SetupCentresTheMouseWithATwoPixelDeadZone) {
  EXPECT_EQ(IO.mousePresent, 1);
  EXPECT_FALSE(kit::mouse_visible());
  EXPECT_EQ(IO.centreX, 160);
  EXPECT_EQ(IO.centreY, 100);
  // The dead zone is the centre plus or minus 2: 160 gives 158 to 162, and 100 gives 98 to 102.
  EXPECT_EQ(IO.minX, 158);
  EXPECT_EQ(IO.maxX, 162);
  EXPECT_EQ(IO.minY, 98);
  EXPECT_EQ(IO.maxY, 102);
  EXPECT_EQ(IO.devices, 2);
  EXPECT_EQ(IO.kbHandler, 0);
  EXPECT_FALSE(kit::kb_handler_installed());
}

TEST_F(InputTest, TypedKeyWinsOverAHeldButtonWhichComesNext) {
  kit::key_typed('a', 0);
  kit::mouse_button(kLeft, true);

  // Both inputs are pending here. The typed key is returned and the button shows up in
  // mouseButtons alone; with the key used up, the next read turns the still held button into
  // Enter, 13.
  IO.ReadKey();
  EXPECT_EQ(IO.key, 'a');
  EXPECT_EQ(IO.aux, 0);
  EXPECT_EQ(IO.mouseButtons, kLeft);

  IO.ReadKey();
  EXPECT_EQ(IO.key, 13);
  EXPECT_EQ(IO.aux, 0);
}

TEST_F(InputTest, ExtendedKeyComesInAux) {
  kit::key_typed(0, 72);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 0);
  EXPECT_EQ(IO.aux, 72);
}

TEST_F(InputTest, RightButtonAloneOrWithTheLeftIsEscape) {
  kit::mouse_button(kRight, true);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 27);
  // The field holds the button's bit value, 2, not a plain 1.
  EXPECT_EQ(IO.mouseButton2, 2);

  // The right button is still down, so the mask is 1 + 2 = 3, and Escape wins over the left
  // button's Enter.
  kit::mouse_button(kLeft, true);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 27);
  EXPECT_EQ(IO.mouseButtons, 3);
}

// The direction is a sum of bits: up 1, down 2, left 4, right 8. Up and left together give 1 + 4 =
// 5, with 71, the keypad's Home, in aux.
struct Movement {
  int dx, dy;
  unsigned char direction;
  unsigned char aux;
};

// Lets GoogleTest name a failing case by its motion instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const Movement& m) {
  return out << "(" << m.dx << ", " << m.dy << ")";
}

class MovementTest : public InputTest, public ::testing::WithParamInterface<Movement> {};

TEST_P(MovementTest, GivesTheKeypadKeyAndPutsTheMouseBackAtRest) {
  const Movement m = GetParam();
  kit::mouse_motion(m.dx, m.dy);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 0);
  EXPECT_EQ(IO.aux, m.aux);
  EXPECT_EQ(IO.direction, m.direction);
  ExpectMouseAtRest();
}

// The dead zone's edges count as inside: a motion of 2 stops at 162 and gives nothing, while 3
// reaches 163 and gives a key. In the last case 40 is far outside but -2 is not, so the result is
// plain right, not a diagonal.
INSTANTIATE_TEST_SUITE_P(DeadZoneAndDirections, MovementTest,
                         ::testing::Values(Movement{0, 0, 0, 0}, Movement{2, 0, 0, 0},
                                           Movement{-2, 2, 0, 0}, Movement{2, -2, 0, 0},
                                           Movement{0, -3, 1, 72}, Movement{0, 3, 2, 80},
                                           Movement{-3, 0, 4, 75}, Movement{3, 0, 8, 77},
                                           Movement{-3, -3, 5, 71}, Movement{-3, 3, 6, 79},
                                           Movement{3, -3, 9, 73}, Movement{3, 3, 10, 81},
                                           Movement{40, -2, 8, 77}));

TEST_F(InputTest, KeyboardOnlyIgnoresTheMouse) {
  IO.devices = 1;
  kit::mouse_motion(10, 10);
  kit::mouse_button(kLeft, true);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 0);
  EXPECT_EQ(IO.aux, 0);

  kit::key_typed('x', 0);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 'x');
}

TEST_F(InputTest, WithoutAMouseOnlyTheKeyboardCounts) {
  // SetUp has already run with a mouse, so the kit is reset and IO built again, with the mouse
  // taken away before Setup looks for it.
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  fg_setmode(19);
  kit::set_mouse_available(false);
  IO = InputControl();
  IO.Setup();

  EXPECT_EQ(IO.mousePresent, 0);
  EXPECT_EQ(IO.centreX, 0);
  EXPECT_EQ(IO.maxY, 0);
  // The value is 2 with or without a mouse, so mousePresent is the field that tells whether there
  // is one.
  EXPECT_EQ(IO.devices, 2);

  IO.ReadKey();
  EXPECT_EQ(IO.key, 0);
  EXPECT_EQ(IO.aux, 0);
  EXPECT_EQ(IO.mouseX, 0);
  EXPECT_EQ(IO.mouseY, 0);

  kit::key_typed(13, 0);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 13);
}

TEST_F(InputTest, EveryReadStartsFromClearedFields) {
  // No gamepad is present, so these planted values can reach 0 only if Read clears them.
  IO.joyX = 5;
  IO.joyY = -5;
  kit::mouse_button(kRight, true);
  IO.ReadKey();
  kit::mouse_button(kRight, false);
  IO.Read();
  EXPECT_EQ(IO.key, 0);
  EXPECT_EQ(IO.mouseButtons, 0);
  EXPECT_EQ(IO.mouseButton2, 0);
  EXPECT_EQ(IO.joyX, 0);
  EXPECT_EQ(IO.joyY, 0);
  EXPECT_EQ(IO.mouseX, 160);
}

TEST_F(InputTest, WithTheHandlerTheBiosBufferIsNotRead) {
  kit::key_typed('q', 0);
  // The key must stay in the buffer while the flag is set, not be thrown away: once the flag is 0
  // again, the same 'q' is read.
  IO.kbHandler = 1;
  IO.Read();
  EXPECT_EQ(IO.key, 0);
  IO.kbHandler = 0;
  IO.Read();
  EXPECT_EQ(IO.key, 'q');
}

TEST_F(InputTest, AGamepadComesAndGoesWithEveryRead) {
  // The thresholds are half of 32767, rounded down.
  EXPECT_EQ(IO.joyLeft, -16383);
  EXPECT_EQ(IO.joyDown, 16383);
  IO.Read();
  EXPECT_EQ(IO.joyPresent, 0);
  EXPECT_EQ(IO.devices, 2);

  kit::set_joystick_present(true);
  // The second value is beyond the stick's range and must come back limited to full deflection;
  // the first is within it and stays as it is.
  kit::joystick_axes(-20000, 40000);
  kit::joystick_buttons(2);
  IO.Read();
  EXPECT_EQ(IO.joyPresent, 1);
  EXPECT_EQ(IO.devices, 2 | 4);
  EXPECT_EQ(IO.joyX, -20000);
  EXPECT_EQ(IO.joyY, kit::kJoystickFull);
  EXPECT_EQ(IO.joyButtons, 2);
  EXPECT_EQ(IO.joyButton2, 2);

  // The stick and button are not let go first, yet the next read must report them as 0 and take
  // the 4 out of devices again. Setup is not called in between: Read alone notices the change.
  kit::set_joystick_present(false);
  IO.Read();
  EXPECT_EQ(IO.joyPresent, 0);
  EXPECT_EQ(IO.devices, 2);
  EXPECT_EQ(IO.joyX, 0);
  EXPECT_EQ(IO.joyButtons, 0);
}

struct StickCase {
  int x, y;
  unsigned char direction;
  unsigned char aux;
};

std::ostream& operator<<(std::ostream& out, const StickCase& s) { return out << "(" << s.x << ", " << s.y << ")"; }

class StickTest : public InputTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickTest, GivesTheKeypadKeyPastHalfDeflection) {
  const StickCase s = GetParam();
  kit::set_joystick_present(true);
  kit::joystick_axes(s.x, s.y);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 0);
  EXPECT_EQ(IO.aux, s.aux);
  EXPECT_EQ(IO.direction, s.direction);
}

// A threshold must be passed, not just reached: 16383 either way gives nothing, 16384 gives a
// move.
INSTANTIATE_TEST_SUITE_P(Thresholds, StickTest,
                         ::testing::Values(StickCase{0, 0, 0, 0}, StickCase{-16383, 16383, 0, 0},
                                           StickCase{-16384, 0, 4, 75}, StickCase{16384, 0, 8, 77},
                                           StickCase{0, -32767, 1, 72}, StickCase{0, 32767, 2, 80},
                                           StickCase{32767, -32767, 9, 73}, StickCase{-32767, 32767, 6, 79}));

// The moves a stick held down for `held_ms` gives, read every 10 ms, from
// `from_ms` on.
int MovesWhileHeld(int held_ms, int from_ms = 0) {
  constexpr int64_t kMs = 1'000'000;
  const int64_t start = kit::now_ns();
  kit::joystick_axes(0, kit::kJoystickFull);
  int moves = 0;
  for (int64_t t = start; t < start + held_ms * kMs; t += 10 * kMs) {
    kit::wait_until_ns(t);
    IO.ReadKey();
    // Moves before from_ms are left out, so that the delay before the first repeat does not
    // distort a measured rate.
    if (IO.aux == 80 && t >= start + from_ms * kMs) ++moves;
  }
  // The stick is centred and read once more so that IO sees the release. Without that read, the
  // next call's press would look like the same hold going on.
  kit::joystick_axes(0, 0);
  kit::wait_ns(10 * kMs);
  IO.ReadKey();
  return moves;
}

TEST_F(InputTest, AStickHeldRepeatsWithAKeyboardsDelayAndRate) {
  kit::set_joystick_present(true);
  const struct {
    int held_ms;
    int moves;
  } presses[] = {{20, 1}, {120, 1}, {200, 1}, {490, 1}, {520, 2}};
  // Reads come at 0, 10, 20 ms and so on, short of held_ms. The last is at 480 ms for 490 and at
  // 510 ms for 520, so the first repeat must fall after 480 and by 510 ms.
  for (const auto& p : presses) EXPECT_EQ(MovesWhileHeld(p.held_ms), p.moves) << p.held_ms << " ms";
  // Held on, about 30 a second.
  const int second = MovesWhileHeld(2000, 1000);
  EXPECT_GE(second, 29);
  EXPECT_LE(second, 31);
}

TEST_F(InputTest, GamepadButtonsAreEnterAndEscape) {
  kit::set_joystick_present(true);
  kit::joystick_buttons(1);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 13);
  // With both buttons down, Escape wins over Enter, as it does for the mouse.
  kit::joystick_buttons(3);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 27);
}

TEST_F(InputTest, AMovedMouseWinsOverTheStick) {
  kit::set_joystick_present(true);
  kit::joystick_axes(-32767, 0);
  kit::mouse_motion(3, 0);
  IO.ReadKey();
  EXPECT_EQ(IO.aux, 77);
  ExpectMouseAtRest();
  // The stick has been held left all along. With the mouse back at rest, nothing outranks it any
  // more.
  IO.ReadKey();
  EXPECT_EQ(IO.aux, 75);
}

// One way to end a wait: answer injects the input and seen fetches the field that should then hold
// value. Both are plain function pointers, so their lambdas cannot capture anything.
struct WaitCase {
  const char* what;
  void (*answer)();
  int (*seen)();
  int value;
};

// Each answer comes at refresh 20 and is seen at once.
TEST_F(InputTest, WaitReturnsOnAGamepadButtonATypedKeyOrAClick) {
  const WaitCase cases[] = {
      {"gamepad button", [] { kit::joystick_buttons(1); }, [] { return static_cast<int>(IO.joyButtons); }, 1},
      {"typed key", [] { kit::key_typed(' ', 0); }, [] { return static_cast<int>(IO.key); }, ' '},
      {"click", [] { kit::mouse_button(kLeft, true); }, [] { return static_cast<int>(IO.mouseButtons); }, kLeft},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.what);
    kit::reset();
    fg_setmode(19);
    IO = InputControl();
    IO.Setup();
    kit::set_joystick_present(true);
    void (*answer)() = c.answer;
    // The handle must be kept in a variable until Wait returns, since the listener is dropped
    // along with it.
    auto listening = kit::add_refresh_listener([answer](int64_t refresh) {
      if (refresh == 20) answer();
    });
    IO.Wait();
    EXPECT_EQ(c.seen(), c.value);
    EXPECT_EQ(kit::current_refresh(), 20);
  }
}

// The refreshes at which the key goes down and up, and the one at which Wait should return.
struct HeldKeyCase {
  const char* what;
  int64_t down, up;
  int64_t returns;
};

// Five ticks are 19 VGA refreshes (5 x 3.85). A key tapped and let go inside
// them goes unseen, and the wait goes on to the click at refresh 60; a key
// seen held ends the wait once it is let go.
TEST_F(InputTest, WaitWithTheHandlerSeesOnlyKeysHeldPastItsFirstFiveTicks) {
  constexpr uint8_t kSpace = 0x39;
  // In the second case the key is still down when the five ticks end, so its release at 30 ends
  // the wait. In the third the click at 60 comes while the key is held, and the wait still lasts
  // until the release at 90.
  const HeldKeyCase cases[] = {
      {"tapped inside the five ticks", 5, 15, 60},
      {"held from inside them to past them", 5, 30, 30},
      {"held after them, through the click", 30, 90, 90},
  };
  for (const HeldKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    kit::reset();
    fg_setmode(19);
    IO = InputControl();
    IO.Setup();
    fg_kbinit(1);
    // Setup leaves this flag at 0, so the test sets it by hand to match the handler it has just
    // installed.
    IO.kbHandler = 1;
    auto listening = kit::add_refresh_listener([c](int64_t refresh) {
      if (refresh == c.down) kit::key_down(kSpace);
      if (refresh == c.up) kit::key_up(kSpace);
      if (refresh == 60) kit::mouse_button(kLeft, true);
      if (refresh == 100) kit::mouse_button(kLeft, false);
    });
    IO.Wait();
    EXPECT_EQ(kit::current_refresh(), c.returns);
    EXPECT_EQ(fg_kbtest(0), 0);
  }
}

// The mouse button ends the wait where it goes down, held or not.
TEST_F(InputTest, WaitWithTheHandlerEndsOnAClickWithoutWaitingForItsRelease) {
  fg_kbinit(1);
  IO.kbHandler = 1;
  auto listening = kit::add_refresh_listener([](int64_t refresh) {
    // Refresh 40 is well past the first five ticks, and the release is put far off at 200 so that
    // waiting for it would show plainly in the refresh count.
    if (refresh == 40) kit::mouse_button(kLeft, true);
    if (refresh == 200) kit::mouse_button(kLeft, false);
  });
  IO.Wait();
  EXPECT_EQ(kit::current_refresh(), 40) << "the wait waited for the button's release";
  EXPECT_EQ(IO.mouseButtons, kLeft);
}

}  // namespace
