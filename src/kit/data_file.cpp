// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

std::FILE* open_data_file(const char* name, size_t max_bytes) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; O_NOCTTY keeps a
  // terminal named there from becoming the program's.
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > max_bytes) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace kit
