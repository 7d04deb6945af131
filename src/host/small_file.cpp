// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

std::optional<std::string> read_small_file(const std::string& path, std::size_t max_bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(max_bytes)) {
    // One byte more than the limit tells a file that grew meanwhile.
    std::string buffer(max_bytes + 1, '\0');
    std::size_t got = 0;
    for (;;) {
      const ssize_t n = read(fd, &buffer[got], buffer.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0 && got <= max_bytes) text = buffer.substr(0, got);
        break;
      }
      got += static_cast<std::size_t>(n);
      if (got == buffer.size()) break;
    }
  }
  close(fd);
  return text;
}

}  // namespace host
