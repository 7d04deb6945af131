// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_hotkeys.h"

#include <algorithm>
#include <limits>

namespace host {

namespace {

// Splits key events between host and game with one stage per Ctrl and Alt key and one flag per
// other key. key_down() takes a press, settles the modifiers that were waiting and says whether
// the press is kept back; key_up() reads the same state to decide on the release. What the game
// has to hear is appended to `told` in order. Between key events tell_due() moves the stages on by
// time, and next_due_ns() gives the time it next has work. A modifier's position in this list is
// its index in modifiers_, so the two must keep the same length.
constexpr std::array<SDL_Scancode, 4> kModifiers = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
                                                    SDL_SCANCODE_RALT};

}  // namespace

HostKey host_key(SDL_Scancode scancode, uint16_t modifiers) {
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if ((modifiers & KMOD_CTRL) && scancode == SDL_SCANCODE_F10) return HostKey::release_mouse;
  if (scancode == SDL_SCANCODE_F12) return HostKey::screenshot;
  if (scancode == SDL_SCANCODE_F11 || ((modifiers & KMOD_ALT) && enter)) return HostKey::toggle_fullscreen;
  return HostKey::none;
}

int Hotkeys::modifier_index(SDL_Scancode scancode) {
  const auto it = std::find(kModifiers.begin(), kModifiers.end(), scancode);
  return it == kModifiers.end() ? -1 : static_cast<int>(it - kModifiers.begin());
}

SDL_Scancode Hotkeys::modifier_scancode(int index) { return kModifiers[static_cast<size_t>(index)]; }

Hotkeys::Press Hotkeys::key_down(SDL_Scancode scancode, uint16_t modifiers, bool repeat, int64_t now_ns,
                                 KeyChanges* told) {
  const int m = modifier_index(scancode);
  if (m >= 0) {
    Modifier& modifier = modifiers_[static_cast<size_t>(m)];
    // A repeat must not restart the wait: each one would move at_ns on, and a modifier held alone
    // would not fall due while it repeats.
    if (repeat) return {true, HostKey::none};
    // Pressed again before its tap ended, the key is still down for the game, so that tap is ended
    // first.
    if (modifier.stage == Stage::tapping) told->push_back({scancode, false});
    modifier = {Stage::held_back, now_ns};
    return {true, HostKey::none};
  }
  const HostKey action = host_key(scancode, modifiers);
  for (int i = 0; i < static_cast<int>(modifiers_.size()); ++i) {
    Modifier& modifier = modifiers_[static_cast<size_t>(i)];
    if (action == HostKey::none) {
      if (modifier.stage == Stage::held_back) {
        told->push_back({modifier_scancode(i), true});
        modifier.stage = Stage::told;
      }
    } else if (modifier.stage == Stage::held_back || modifier.stage == Stage::told) {
      // Each modifier held goes to the host, even one the chord does not need: F11 with Ctrl told
      // lets Ctrl go for the game. One still held back was never told, so it needs no release.
      if (modifier.stage == Stage::told) told->push_back({modifier_scancode(i), false});
      modifier.stage = Stage::hosts;
    }
  }
  if (action == HostKey::none) return {false, HostKey::none};
  swallowed_[scancode] = true;
  return {true, repeat ? HostKey::none : action};
}

bool Hotkeys::key_up(SDL_Scancode scancode, int64_t now_ns, KeyChanges* told) {
  const int m = modifier_index(scancode);
  if (m >= 0) {
    Modifier& modifier = modifiers_[static_cast<size_t>(m)];
    const Stage stage = modifier.stage;
    if (stage == Stage::held_back) {
      // The tap starts at the release: pressed at 0 ms and let go at 100 ms, the key goes down for
      // the game at 100 ms and is due up at 140 ms.
      told->push_back({scancode, true});
      modifier = {Stage::tapping, now_ns + kTapNs};
      return true;
    }
    // The tap is still running; its release comes from tell_due(), not from here.
    if (stage == Stage::tapping) return true;
    modifier.stage = Stage::up;
    return stage == Stage::hosts;
  }
  if (!swallowed_[scancode]) return false;
  swallowed_[scancode] = false;
  return true;
}

void Hotkeys::swallow(SDL_Scancode scancode) {
  const int m = modifier_index(scancode);
  if (m >= 0) {
    modifiers_[static_cast<size_t>(m)].stage = Stage::hosts;
  } else {
    swallowed_[scancode] = true;
  }
}

void Hotkeys::tell_due(int64_t now_ns, KeyChanges* told) {
  for (int i = 0; i < static_cast<int>(modifiers_.size()); ++i) {
    Modifier& modifier = modifiers_[static_cast<size_t>(i)];
    if (modifier.stage == Stage::held_back && now_ns - modifier.at_ns >= kModifierWaitNs) {
      told->push_back({modifier_scancode(i), true});
      modifier.stage = Stage::told;
    } else if (modifier.stage == Stage::tapping && now_ns >= modifier.at_ns) {
      told->push_back({modifier_scancode(i), false});
      modifier.stage = Stage::up;
    }
  }
}

int64_t Hotkeys::next_due_ns() const {
  int64_t due = std::numeric_limits<int64_t>::max();
  for (const Modifier& modifier : modifiers_) {
    if (modifier.stage == Stage::held_back) due = std::min(due, modifier.at_ns + kModifierWaitNs);
    if (modifier.stage == Stage::tapping) due = std::min(due, modifier.at_ns);
  }
  return due;
}

}  // namespace host
