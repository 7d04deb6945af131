// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/owned_link.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace kit {

namespace {

// More links in a row than this make a loop, which is refused as the kernel
// refuses it.
constexpr int kMaxLinks = 40;

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string follow_owned_links(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    if (st.st_uid != geteuid() && st.st_uid != 0) return at;
    std::array<char, PATH_MAX> to;
    const ssize_t n = readlink(at.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) == to.size()) return at;
    const std::string next(to.data(), static_cast<size_t>(n));
    at = next[0] == '/' ? next : folder_of(at) + "/" + next;
  }
  return at;
}

}  // namespace kit
