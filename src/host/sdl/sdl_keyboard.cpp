// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_keyboard.h"

#include "host/sdl/sdl_keys.h"
#include "kit/host.h"

namespace host {

namespace {

// Passes key events and typed text on to the kit once the hotkeys have had their pick. Both
// key_down() and key_up() first tell the changes hotkeys_ hands back, then the key itself, so a
// modifier held back arrives before the key it goes with. drop_text_ carries the verdict on a
// press over to the text event that follows it.
void tell_game(const KeyChanges& changes) {
  for (const KeyChange& change : changes) {
    const uint8_t scan = pc_scan_code(change.scancode);
    if (scan && change.down) kit::key_down(scan);
    if (scan && !change.down) kit::key_up(scan);
  }
}

}  // namespace

SdlKeyboard::Press SdlKeyboard::key_down(SDL_Scancode scancode, uint16_t modifiers, bool repeat, bool frozen,
                                         bool takes_go_on, int64_t now_ns) {
  // Cleared at every press, so that a swallowed key that typed nothing, such as F12, does not cost
  // the next key its text.
  drop_text_ = false;
  KeyChanges told;
  const Hotkeys::Press press = hotkeys_.key_down(scancode, modifiers, repeat, now_ns, &told);
  tell_game(told);
  if (press.swallowed) {
    drop_text_ = true;
    return {press.action, false};
  }
  if (frozen) {
    drop_text_ = true;
    // hotkeys_ has just passed this key as the game's; marking it keeps its release back even if
    // the game goes on before the key is let go.
    hotkeys_.swallow(scancode);
    return {HostKey::none, !repeat && takes_go_on};
  }
  // Repeats do not touch the held keys, but below they type their keystroke again.
  if (!repeat) {
    uint8_t scan = pc_scan_code(scancode);
    if (scan) kit::key_down(scan);
  }
  Keystroke typed = control_keystroke(scancode, modifiers);
  if (typed.key || typed.aux) kit::key_typed(typed.key, typed.aux);
  return {};
}

void SdlKeyboard::key_up(SDL_Scancode scancode, int64_t now_ns) {
  KeyChanges told;
  const bool hosts = hotkeys_.key_up(scancode, now_ns, &told);
  tell_game(told);
  if (hosts) return;
  uint8_t scan = pc_scan_code(scancode);
  if (scan) kit::key_up(scan);
}

void SdlKeyboard::text(const char* text, bool frozen) {
  if (drop_text_ || frozen) {
    drop_text_ = false;
    return;
  }
  for (const char* c = text; *c; ++c) {
    auto ch = static_cast<unsigned char>(*c);
    // Only printable ASCII gets through. SDL's text is UTF-8, where the bytes of any other
    // character are 128 or above, so such a character is dropped whole.
    if (ch >= 32 && ch <= 126) kit::key_typed(ch, 0);
  }
}

void SdlKeyboard::tell_due(int64_t now_ns) {
  KeyChanges due;
  hotkeys_.tell_due(now_ns, &due);
  tell_game(due);
}

}  // namespace host
