// SPDX-License-Identifier: GPL-2.0-or-later
// Files the program reads from start to end: a picture, a set of sound
// effects. A name may stand for anything, a FIFO nobody writes or a link to
// a device that never ends, and none of that may hold the program up.
#pragma once

#include <cstddef>
#include <cstdio>

namespace kit {

// Opens `name` for reading in binary mode; null when there is no such file,
// when it is no regular file (a folder, a FIFO, a device) or when it holds
// more than `max_bytes`. Opening never waits.
std::FILE* open_data_file(const char* name, size_t max_bytes);

}  // namespace kit
