#include "host/sdl/sdl_hotkeys.h"

namespace host {

HostKey host_key(SDL_Scancode scancode, uint16_t modifiers) {
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if ((modifiers & KMOD_CTRL) && scancode == SDL_SCANCODE_F10) return HostKey::release_mouse;
  if (scancode == SDL_SCANCODE_F12) return HostKey::screenshot;
  if (scancode == SDL_SCANCODE_F11 || ((modifiers & KMOD_ALT) && enter)) return HostKey::toggle_fullscreen;
  return HostKey::none;
}

Hotkeys::Press Hotkeys::key_down(SDL_Scancode scancode, uint16_t modifiers, bool repeat) {
  const HostKey action = host_key(scancode, modifiers);
  if (action == HostKey::none) return {false, HostKey::none};
  swallowed_[scancode] = true;
  return {true, repeat ? HostKey::none : action};
}

bool Hotkeys::key_up(SDL_Scancode scancode) {
  if (!swallowed_[scancode]) return false;
  swallowed_[scancode] = false;
  return true;
}

}  // namespace host
