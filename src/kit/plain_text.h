// SPDX-License-Identifier: GPL-2.0-or-later
// Outside text (a file name, a script's words, a setting's value, the
// system's reason for a failure) as a message shows it: control characters,
// non-ASCII bytes and the backslash as \xHH, so that a message never sends a
// terminal anything but plain text.
#pragma once

#include <string>

namespace kit {

std::string plain_text(const std::string& text);

}  // namespace kit
