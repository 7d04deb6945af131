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
  EXPECT_EQ(IO.mouseButton2, 2);

  kit::mouse_button(kLeft, true);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 27);
  EXPECT_EQ(IO.mouseButtons, 3);
}

struct Movement {
  int dx, dy;
  unsigned char direction;
  unsigned char aux;
};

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
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  fg_setmode(19);
  kit::set_mouse_available(false);
  IO = InputControl();
  IO.Setup();

  EXPECT_EQ(IO.mousePresent, 0);
  EXPECT_EQ(IO.centreX, 0);
  EXPECT_EQ(IO.maxY, 0);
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
  IO.kbHandler = 1;
  IO.Read();
  EXPECT_EQ(IO.key, 0);
  IO.kbHandler = 0;
  IO.Read();
  EXPECT_EQ(IO.key, 'q');
}

TEST_F(InputTest, AGamepadComesAndGoesWithEveryRead) {
  EXPECT_EQ(IO.joyLeft, -16383);
  EXPECT_EQ(IO.joyDown, 16383);
  IO.Read();
  EXPECT_EQ(IO.joyPresent, 0);
  EXPECT_EQ(IO.devices, 2);

  kit::set_joystick_present(true);
  kit::joystick_axes(-20000, 40000);
  kit::joystick_buttons(2);
  IO.Read();
  EXPECT_EQ(IO.joyPresent, 1);
  EXPECT_EQ(IO.devices, 2 | 4);
  EXPECT_EQ(IO.joyX, -20000);
  EXPECT_EQ(IO.joyY, kit::kJoystickFull);
  EXPECT_EQ(IO.joyButtons, 2);
  EXPECT_EQ(IO.joyButton2, 2);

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

INSTANTIATE_TEST_SUITE_P(Thresholds, StickTest,
                         ::testing::Values(StickCase{0, 0, 0, 0}, StickCase{-16383, 16383, 0, 0},
                                           StickCase{-16384, 0, 4, 75}, StickCase{16384, 0, 8, 77},
                                           StickCase{0, -32767, 1, 72}, StickCase{0, 32767, 2, 80},
                                           StickCase{32767, -32767, 9, 73}, StickCase{-32767, 32767, 6, 79}));

TEST_F(InputTest, GamepadButtonsAreEnterAndEscape) {
  kit::set_joystick_present(true);
  kit::joystick_buttons(1);
  IO.ReadKey();
  EXPECT_EQ(IO.key, 13);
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
  IO.ReadKey();
  EXPECT_EQ(IO.aux, 75);
}

TEST_F(InputTest, WaitReturnsOnAGamepadButton) {
  kit::set_joystick_present(true);
  auto listening = kit::add_refresh_listener([](int64_t refresh) {
    if (refresh == 20) kit::joystick_buttons(1);
  });
  IO.Wait();
  EXPECT_EQ(IO.joyButtons, 1);
  EXPECT_GE(kit::current_refresh(), 20);
}

TEST_F(InputTest, WaitReturnsOnATypedKey) {
  auto listening = kit::add_refresh_listener([](int64_t refresh) {
    if (refresh == 20) kit::key_typed(' ', 0);
  });
  IO.Wait();
  EXPECT_EQ(IO.key, ' ');
  EXPECT_GE(kit::current_refresh(), 20);
}

TEST_F(InputTest, WaitReturnsOnAClick) {
  auto listening = kit::add_refresh_listener([](int64_t refresh) {
    if (refresh == 20) kit::mouse_button(kLeft, true);
  });
  IO.Wait();
  EXPECT_EQ(IO.mouseButtons, kLeft);
}

TEST_F(InputTest, WaitWithTheHandlerReturnsOnlyOnceTheKeyIsReleased) {
  constexpr uint8_t kSpace = 0x39;
  fg_kbinit(1);
  IO.kbHandler = 1;
  int64_t releasedAt = -1;
  auto listening = kit::add_refresh_listener([&](int64_t refresh) {
    if (refresh == 30) kit::key_down(kSpace);
    if (refresh == 90) {
      kit::key_up(kSpace);
      releasedAt = refresh;
    }
  });
  IO.Wait();
  EXPECT_EQ(releasedAt, 90);
  EXPECT_EQ(fg_kbtest(0), 0);
}

}  // namespace
