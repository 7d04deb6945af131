// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/plain_text.h"

namespace kit {

// Works byte by byte through unsigned char, so that bytes from 128 up still give digit indexes of
// 0 to 15: 0xE9 becomes \xe9.
std::string plain_text(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '\\') {
      out += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace kit
