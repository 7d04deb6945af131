// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_player.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/script.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "script_fixture.h"

namespace {

using script_fixture::parse;

// Plays short scripts against the kit's clock and checks what a program would see through its
// keyboard and mouse calls. A test installs a ScriptPlayer as a refresh listener, often with an
// observer behind it, and then waits: the waits move time on and bring the listeners their
// refreshes. The kit's state is shared by the whole process, so it is reset before and after each
// test.
class ScriptPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::reset(); }
  void TearDown() override { kit::reset(); }

  // Installs a player for the script, then a listener that sees its effect.
  void play(const std::string& text, std::function<void(int64_t)> observe) {
    host::Script script;
    std::string error;
    // A failed ASSERT leaves only this function, not the test that called it, which then runs on
    // without listeners.
    ASSERT_TRUE(parse(text, &script, &error)) << error;
    // The listener's copy of the pointer keeps the player alive after this function returns.
    auto player = std::make_shared<host::ScriptPlayer>(script);
    playing_ = kit::add_refresh_listener([player](int64_t refresh) { player->on_refresh(refresh); });
    observing_ = kit::add_refresh_listener(std::move(observe));
  }

  static std::pair<int, int> next_keystroke() {
    unsigned char key = 0;
    unsigned char aux = 0;
    fg_intkey(&key, &aux);
    return {key, aux};
  }

  // Kept in the fixture so that the handles outlive play().
  kit::RefreshHandle playing_, observing_;
};

TEST_F(ScriptPlayerTest, KeysAreHeldFromTheirRefreshAndLetGoAsScripted) {
  fg_kbinit(1);
  std::vector<std::string> held;
  play("2 key a\n3 down Left\n3 down LAlt\n5 up Left\n", [&held](int64_t) {
    std::string now;
    if (fg_kbtest(30)) now += 'a';
    if (fg_kbtest(75)) now += 'L';
    if (fg_kbtest(56)) now += 'A';
    held.push_back(now);
  });
  kit::wait_until_ns(kit::refresh_start_ns(6));
  // One entry for each refresh from 0 to 6. The key line holds a for refresh 2 alone, while down
  // lasts until its up: Left is held at 3 and 4, and LAlt, never let go, to the end.
  EXPECT_EQ(held, (std::vector<std::string>{"", "", "a", "LA", "LA", "A", "A"}));
}

TEST_F(ScriptPlayerTest, KeystrokesReachTheBiosBufferAtTheirRefresh) {
  play("4 key F1\n4 type Ok\n6 down Escape\n6 down LAlt\n", [](int64_t) {});
  // One nanosecond before refresh 4 the buffer must still be empty, which reads as 0, 0.
  kit::wait_until_ns(kit::refresh_start_ns(4) - 1);
  EXPECT_EQ(next_keystroke(), std::make_pair(0, 0));
  kit::wait_until_ns(kit::refresh_start_ns(6));
  EXPECT_EQ(next_keystroke(), std::make_pair(0, 59));
  EXPECT_EQ(next_keystroke(), std::make_pair(int{'O'}, 0));
  EXPECT_EQ(next_keystroke(), std::make_pair(int{'k'}, 0));
  // A down line gives a keystroke too, here Escape's 27. LAlt has none, so the buffer is empty
  // after it.
  EXPECT_EQ(next_keystroke(), std::make_pair(27, 0));
  EXPECT_EQ(next_keystroke(), std::make_pair(0, 0));
}

TEST_F(ScriptPlayerTest, MouseMovesAndClicksAtItsRefresh) {
  std::vector<std::array<int, 3>> seen;
  play("1 mouse 10 -20\n2 button left down\n2 mouse -500 0\n3 button left up\n3 button right down\n",
       [&seen](int64_t) {
         std::array<int, 3> m{};
         fg_mousepos(&m[0], &m[1], &m[2]);
         seen.push_back(m);
       });
  kit::wait_until_ns(kit::refresh_start_ns(3));
  // The pointer starts at 160, 100. Moving by -500 from 170 stops at the left edge, 0. The buttons
  // are bits: 1 for left, 2 for right.
  EXPECT_EQ(seen, (std::vector<std::array<int, 3>>{{160, 100, 0}, {170, 80, 0}, {0, 80, 1}, {0, 80, 2}}));
}

TEST_F(ScriptPlayerTest, QuitEndsTheWaitInProgressAtItsRefresh) {
  play("9 quit\n", [](int64_t) {});
  EXPECT_THROW(fg_waitfor(18), kit::QuitRequested);
  EXPECT_EQ(kit::current_refresh(), 9);
}

// A recorded input plays in the very wait it was recorded in: at that wait's
// start, or, when its refresh begins later in the wait, at that refresh.
TEST_F(ScriptPlayerTest, RecordedInputPlaysInItsWaitOnceItsRefreshHasBegun) {
  host::Script script;
  std::string error;
  // The number after @ is the wait, counted from 1. The first line's refresh has already begun by
  // wait 2, so it plays as that wait starts; the second has to hold until refresh 1 begins during
  // wait 3.
  ASSERT_TRUE(parse("0@2 mouse 5 0\n1@3 mouse 7 0\n1@5 mouse 1 0\n", &script, &error)) << error;
  auto player = std::make_shared<host::ScriptPlayer>(script);
  playing_ = kit::add_refresh_listener([player](int64_t refresh) { player->on_refresh(refresh); });
  kit::on_wait([player](const kit::Moment& m) { player->on_wait(m); });
  auto x = [] {
    int mx = 0, my = 0, buttons = 0;
    kit::mouse_peek(&mx, &my, &buttons);
    return mx;
  };
  std::vector<int> at_refresh;
  observing_ = kit::add_refresh_listener([&](int64_t) { at_refresh.push_back(x()); });
  kit::wait_until_ns(1000);
  EXPECT_EQ(x(), 160);
  kit::wait_until_ns(2000);
  EXPECT_EQ(x(), 165);
  kit::wait_until_ns(kit::refresh_start_ns(1) + 10);
  // Refresh 0 came before any move; at refresh 1 the pointer is already at 160 + 5 + 7 = 172. Wait
  // 4 has no input, and wait 5 adds the last 1.
  EXPECT_EQ(at_refresh, (std::vector<int>{160, 172}));
  kit::wait_until_ns(kit::refresh_start_ns(1) + 20);
  EXPECT_EQ(x(), 172);
  kit::wait_until_ns(kit::refresh_start_ns(1) + 30);
  EXPECT_EQ(x(), 173);
}

}  // namespace
