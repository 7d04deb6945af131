// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard: the BIOS keystroke buffer for typed keys, and the kit's own
// handler that keeps the held state of every key by PC scan code.
#pragma once

#include <cstdint>

// Next keystroke without waiting: a character in `key`, or 0 and an
// extended code in `aux`; both 0 when the buffer is empty.
void fg_intkey(unsigned char* key, unsigned char* aux);
// 1 installs the held-key handler, 0 removes it.
void fg_kbinit(int state);
// 1 while the key with that scan code is held; scan 0 means any key.
int fg_kbtest(int scan);

namespace kit {

constexpr int kBiosBufferSize = 15;

// A host feeds the keys in through kit/host.h.

}  // namespace kit
