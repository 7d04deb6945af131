// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/keyboard.h"

#include <algorithm>
#include <array>

#include "kit/clock.h"
#include "kit/internal.h"

namespace kit {
namespace {

constexpr int kScanCodes = 128;

struct Keystroke {
  uint8_t key;
  uint8_t aux;
};

// The BIOS buffer fills only while the handler is removed, and the held-key
// table belongs to the handler: empty while it is removed and when it is
// installed, so that a key held before play counts only once pressed anew.
struct Keyboard {
  std::array<Keystroke, kBiosBufferSize> buffer{};
  int first = 0;
  int count = 0;
  std::array<bool, kScanCodes> held{};
  bool handler = false;
};

Keyboard keyboard;

bool any_key_held() { return std::any_of(keyboard.held.begin(), keyboard.held.end(), [](bool h) { return h; }); }

void set_held(uint8_t scan, bool down) {
  if (keyboard.handler && scan < kScanCodes) keyboard.held[scan] = down;
}

}  // namespace

bool kb_handler_installed() { return keyboard.handler; }

namespace detail {

void key_down(uint8_t scan) { set_held(scan, true); }

void key_up(uint8_t scan) { set_held(scan, false); }

void key_typed(uint8_t key, uint8_t aux) {
  if (keyboard.handler || keyboard.count == kBiosBufferSize) return;
  keyboard.buffer[(keyboard.first + keyboard.count) % kBiosBufferSize] = {key, aux};
  ++keyboard.count;
}

void reset_keyboard() { keyboard = Keyboard{}; }

}  // namespace detail
}  // namespace kit

void fg_intkey(unsigned char* key, unsigned char* aux) {
  auto& kb = kit::keyboard;
  if (kb.count == 0) {
    *key = 0;
    *aux = 0;
    kit::poll_idle();
    return;
  }
  *key = kb.buffer[kb.first].key;
  *aux = kb.buffer[kb.first].aux;
  kb.first = (kb.first + 1) % kit::kBiosBufferSize;
  --kb.count;
}

void fg_kbinit(int state) {
  kit::keyboard.handler = state != 0;
  kit::keyboard.held.fill(false);
}

// Waiting for any key, and then for its release, spins on scan 0 alone, so
// that test lets time pass whatever it finds; the play loop tests single keys
// several times a frame, and those tests must not move time.
int fg_kbtest(int scan) {
  if (scan == 0) {
    const bool held = kit::any_key_held();
    kit::poll_idle();
    return held ? 1 : 0;
  }
  if (scan < 0 || scan >= kit::kScanCodes) return 0;
  return kit::keyboard.held[scan] ? 1 : 0;
}
