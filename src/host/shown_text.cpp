/*
 * Turns text into printable ASCII: other bytes and backslashes become \x and two hex digits, a
 * newline for example \x0a.
 */
#include "host/shown_text.h"

namespace host {

std::string shown(const std::string& text) {
  std::string out;
  for (char c : text) {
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

}  // namespace host
