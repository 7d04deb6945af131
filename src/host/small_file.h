// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a small settings file that anyone may have put in its place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace host {

// The whole file when it is a regular file of at most `max_bytes`; nothing
// otherwise. Opened without waiting and never read past the limit, so that
// a FIFO, a device or a huge file put there can neither hold the program
// back nor fill its memory.
std::optional<std::string> read_small_file(const std::string& path, std::size_t max_bytes);

}  // namespace host
