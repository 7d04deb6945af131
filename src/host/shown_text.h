// Outside text (a script's words, a setting's value) as a message shows it:
// control characters, non-ASCII bytes and the backslash as \xHH, so that a
// message never sends a terminal anything but plain text.
#pragma once

#include <string>

namespace host {

std::string shown(const std::string& text);

}  // namespace host
