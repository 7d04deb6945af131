// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/small_file.h"

#include <cstdio>
#include <memory>

#include "kit/data_file.h"

namespace host {

std::optional<std::string> read_small_file(const std::string& path, std::size_t max_bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(kit::open_data_file(path.c_str(), max_bytes), &std::fclose);
  if (!file) return std::nullopt;
  // One byte more than the limit tells a file that grew meanwhile.
  std::string text(max_bytes + 1, '\0');
  const std::size_t got = std::fread(text.data(), 1, text.size(), file.get());
  if (std::ferror(file.get()) || got > max_bytes) return std::nullopt;
  text.resize(got);
  return text;
}

}  // namespace host
