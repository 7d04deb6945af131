// SPDX-License-Identifier: GPL-2.0-or-later
// The browser has no PNG pictures: a page reads no script, so nothing asks
// for a shot, and the native build's shots are the ones to compare with.
#include "host/png.h"

namespace host {

bool write_png(const std::string& path, const kit::Rgb*, int, int, std::string* error) {
  *error = path + ": the browser page writes no PNG pictures";
  return false;
}

bool write_shot(const std::string& path, std::string* error) { return write_png(path, nullptr, 0, 0, error); }

}  // namespace host
