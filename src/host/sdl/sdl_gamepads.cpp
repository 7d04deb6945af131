// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_gamepads.h"

#include <SDL.h>

#include <algorithm>

#include "kit/host.h"
#include "kit/joystick.h"

namespace host {

namespace {

int instance_of(SDL_GameController* pad) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)); }

// The D-pad outweighs the stick on its axis.
int axis(SDL_GameController* pad, SDL_GameControllerAxis stick, SDL_GameControllerButton minus,
         SDL_GameControllerButton plus) {
  if (SDL_GameControllerGetButton(pad, minus)) return -kit::kJoystickFull;
  if (SDL_GameControllerGetButton(pad, plus)) return kit::kJoystickFull;
  return SDL_GameControllerGetAxis(pad, stick);
}

}  // namespace

// Those already connected are opened at once, so that the kit knows them as
// soon as this is made; SDL announces them as added as well.
SdlGamepads::SdlGamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
  if (!started_) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) open(i);
  }
}

SdlGamepads::~SdlGamepads() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: close(event.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: break;
    default: return;
  }
  feed_kit();
}

// A gamepad may be announced more than once (at start-up, and when a
// mapping for it comes), but is opened once.
void SdlGamepads::open(int device_index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  if (std::any_of(open_.begin(), open_.end(), [id](SDL_GameController* pad) { return instance_of(pad) == id; }))
    return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(device_index)) open_.push_back(pad);
}

void SdlGamepads::close(int instance_id) {
  auto it = std::find_if(open_.begin(), open_.end(),
                         [instance_id](SDL_GameController* pad) { return instance_of(pad) == instance_id; });
  if (it == open_.end()) return;
  SDL_GameControllerClose(*it);
  open_.erase(it);
}

void SdlGamepads::feed_kit() {
  if (open_.empty()) {
    keys_.release();
    if (fg_joyconnected(1)) kit::set_joystick_present(false);
    return;
  }
  if (!fg_joyconnected(1)) kit::set_joystick_present(true);
  SDL_GameController* pad = open_.front();
  const int a = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) ? 1 : 0;
  const int b = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B) ? 2 : 0;
  kit::joystick_buttons(a | b);
  keys_.feed(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START) != 0,
             SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_BACK) != 0);
  kit::joystick_axes(
      axis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
      axis(pad, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
}

}  // namespace host
