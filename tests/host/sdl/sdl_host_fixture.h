// SPDX-License-Identifier: GPL-2.0-or-later
// For tests of the window host without a display: SDL's offscreen video
// driver, whose window surface is plain memory, reading it back, and a host
// on it fed with SDL events as the display would send them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/sdl/sdl_host.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"

namespace host {

// A window without a display whose surface is plain memory, never a GL
// texture (a GL driver's leaks would drown the sanitizer's report), and the
// audio device that plays to nowhere.
inline void use_offscreen_drivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Reads back what the host put in the window, as 0xRRGGBB.
inline uint32_t window_pixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  EXPECT_NE(surface, nullptr) << SDL_GetError();
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0xDEAD;
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
  uint32_t pixel = 0;
  SDL_memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return uint32_t(r) << 16 | g << 8 | b;
}

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override { open_host(SdlOptions{}); }

  void TearDown() override {
    host_.reset();
    kit::reset();
  }

  void open_host(const SdlOptions& options) {
    host_.reset();
    use_offscreen_drivers();
    kit::reset();
    std::string why;
    host_ = SdlHost::open(options, &why);
    ASSERT_TRUE(host_) << why;
    host_->start();
  }

  void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    host_->pump();
  }

  void key(SDL_EventType type, SDL_Scancode scancode, uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(host_->window());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    push(e);
  }

  void press(SDL_Scancode scancode, uint16_t mod = KMOD_NONE) {
    key(SDL_KEYDOWN, scancode, mod);
    key(SDL_KEYUP, scancode, mod);
  }

  void text(const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(host_->window());
    SDL_strlcpy(e.text.text, typed, sizeof e.text.text);
    push(e);
  }

  void window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(host_->window());
    e.window.event = id;
    push(e);
  }

  void motion(int xrel, int yrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(host_->window());
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    push(e);
  }

  void button(uint8_t which, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(host_->window());
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }

  // The next keystroke in the BIOS buffer, as key * 256 + aux.
  static int typed() {
    unsigned char key = 0, aux = 0;
    fg_intkey(&key, &aux);
    return key * 256 + aux;
  }

  struct Mouse {
    int x, y, buttons;
  };
  static Mouse mouse() {
    Mouse m{};
    fg_mousepos(&m.x, &m.y, &m.buttons);
    return m;
  }

  std::unique_ptr<SdlHost> host_;
};

}  // namespace host
