// SPDX-License-Identifier: GPL-2.0-or-later
// A gamepad's Start and Back buttons as the keys they stand for in play:
// Start holds P, which pauses, and Back holds Esc, which ends the game. They
// reach only the held-key table, which only play reads, so in the menus
// (where B is already Esc) they do nothing.
#pragma once

namespace host {

class PadKeys {
 public:
  // The buttons held now; the kit hears of those that changed.
  void feed(bool start, bool back);
  // Both let go, as when the gamepad goes.
  void release() { feed(false, false); }

 private:
  bool start_ = false;
  bool back_ = false;
};

}  // namespace host
