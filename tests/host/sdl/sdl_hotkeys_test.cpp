#include "host/sdl/sdl_hotkeys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

namespace host {
namespace {

TEST(HostKey, TheHostsChordsWithTheirModifiers) {
  const struct {
    SDL_Scancode scancode;
    uint16_t mod;
    HostKey action;
  } kCases[] = {
      {SDL_SCANCODE_F10, KMOD_LCTRL, HostKey::release_mouse},
      {SDL_SCANCODE_F10, KMOD_RCTRL, HostKey::release_mouse},
      {SDL_SCANCODE_F10, KMOD_NONE, HostKey::none},
      {SDL_SCANCODE_F10, KMOD_LALT, HostKey::none},
      {SDL_SCANCODE_F11, KMOD_NONE, HostKey::toggle_fullscreen},
      {SDL_SCANCODE_F11, KMOD_LSHIFT, HostKey::toggle_fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_LALT, HostKey::toggle_fullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, HostKey::toggle_fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_NONE, HostKey::none},
      {SDL_SCANCODE_RETURN, KMOD_LCTRL, HostKey::none},
      {SDL_SCANCODE_F12, KMOD_NONE, HostKey::screenshot},
      {SDL_SCANCODE_F12, KMOD_LCTRL, HostKey::screenshot},
      {SDL_SCANCODE_F1, KMOD_LCTRL, HostKey::none},
      {SDL_SCANCODE_ESCAPE, KMOD_LALT, HostKey::none},
      {SDL_SCANCODE_A, KMOD_NONE, HostKey::none},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(host_key(c.scancode, c.mod), c.action) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
  }
}

TEST(Hotkeys, AHostKeyActsOnceAndItsRepeatsAndReleaseAreSwallowed) {
  Hotkeys keys;
  Hotkeys::Press down = keys.key_down(SDL_SCANCODE_F11, KMOD_NONE, false);
  EXPECT_TRUE(down.swallowed);
  EXPECT_EQ(down.action, HostKey::toggle_fullscreen);
  Hotkeys::Press repeat = keys.key_down(SDL_SCANCODE_F11, KMOD_NONE, true);
  EXPECT_TRUE(repeat.swallowed);
  EXPECT_EQ(repeat.action, HostKey::none);
  EXPECT_TRUE(keys.key_up(SDL_SCANCODE_F11));
  // Only once: the next release is the game's.
  EXPECT_FALSE(keys.key_up(SDL_SCANCODE_F11));
}

// Alt let go before Enter: the Enter that switched fullscreen is still the host's.
TEST(Hotkeys, TheReleaseIsSwallowedAfterTheModifierIsLetGo) {
  Hotkeys keys;
  EXPECT_TRUE(keys.key_down(SDL_SCANCODE_RETURN, KMOD_LALT, false).swallowed);
  EXPECT_TRUE(keys.key_up(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(keys.key_down(SDL_SCANCODE_RETURN, KMOD_NONE, false).swallowed);
  EXPECT_FALSE(keys.key_up(SDL_SCANCODE_RETURN));
}

TEST(Hotkeys, TheGamesKeysAreNotTouched) {
  Hotkeys keys;
  Hotkeys::Press down = keys.key_down(SDL_SCANCODE_SPACE, KMOD_NONE, false);
  EXPECT_FALSE(down.swallowed);
  EXPECT_FALSE(keys.key_up(SDL_SCANCODE_SPACE));
}

}  // namespace
}  // namespace host
