// SPDX-License-Identifier: GPL-2.0-or-later
// Gamepads, through SDL's game-controller interface, as the kit's joystick.
// Any number may be connected and come and go while the game runs; the one
// connected longest steers. Its A and B buttons are the joystick's first and
// second buttons, its left stick the stick, and its D-pad pushes the stick
// all the way in that direction; in play Start pauses and Back ends the game
// (host/pad_keys.h).
#pragma once

#include <vector>

#include "host/pad_keys.h"

struct _SDL_GameController;
union SDL_Event;

namespace host {

class SdlGamepads {
 public:
  // Starts SDL's game-controller subsystem and opens the gamepads connected;
  // where it cannot start, no gamepad is ever seen and the game runs on
  // without one.
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Takes the events of gamepads and lets any other pass.
  void handle(const SDL_Event& event);
  // Tells the kit what the steering gamepad holds, or that there is none.
  void feed_kit();
  int connected() const { return static_cast<int>(open_.size()); }

 private:
  void open(int device_index);
  void close(int instance_id);

  bool started_ = false;
  // Oldest first.
  std::vector<_SDL_GameController*> open_;
  PadKeys keys_;
};

}  // namespace host
