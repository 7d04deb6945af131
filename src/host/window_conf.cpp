// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window_conf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "host/small_file.h"
#include "kit/owned_link.h"

namespace host {
namespace fs = std::filesystem;

namespace {

// Far beyond any desktop; keeps sums of coordinates well inside an int.
constexpr long kLimit = 1'000'000;
// The lines the program writes take under two hundred bytes; a longer
// file is not one of its own, and is not read past this.
constexpr size_t kMaxBytes = 4096;
// Wider than any window manager's frame.
constexpr int kMaxFrame = 1000;

// Plain decimal with an optional minus; a plus sign, a space or a lone "-" is refused. Seven
// digits at most bound the value before the limit is checked: "1000001" passes the length test and
// fails the limit.
bool parse_int(const std::string& text, int* out) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) at = 1;
  if (at == text.size() || text.size() - at > 7) return false;
  long value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
  }
  if (value > kLimit) return false;
  *out = static_cast<int>(negative ? -value : value);
  return true;
}

// The shared area in square pixels; 0 when the two merely touch.
long overlap(const Rect& a, const Rect& b) {
  const long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::optional<WindowPlacement> parse_window_conf(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  WindowPlacement p;
  for (const auto& [name, field] : {std::pair<const char*, int*>{"x", &p.area.x}, {"y", &p.area.y},
                                    {"width", &p.area.w}, {"height", &p.area.h}}) {
    const auto it = values.find(name);
    if (it == values.end() || !parse_int(it->second, field)) return std::nullopt;
  }
  if (p.area.w <= 0 || p.area.h <= 0) return std::nullopt;
  for (const auto& [name, field] : {std::pair<const char*, int*>{"frame_top", &p.frame.top},
                                    {"frame_left", &p.frame.left}, {"frame_bottom", &p.frame.bottom},
                                    {"frame_right", &p.frame.right}}) {
    const auto it = values.find(name);
    if (it == values.end()) continue;
    if (!parse_int(it->second, field) || *field < 0 || *field > kMaxFrame) return std::nullopt;
  }
  const auto full = values.find("fullscreen");
  if (full != values.end()) {
    if (full->second != "yes" && full->second != "no") return std::nullopt;
    p.fullscreen = full->second == "yes";
  }
  return p;
}

std::string format_window_conf(const WindowPlacement& p) {
  std::ostringstream out;
  out << "x=" << p.area.x << "\ny=" << p.area.y << "\nwidth=" << p.area.w << "\nheight=" << p.area.h
      << "\nfullscreen=" << (p.fullscreen ? "yes" : "no") << "\nframe_top=" << p.frame.top
      << "\nframe_left=" << p.frame.left << "\nframe_bottom=" << p.frame.bottom << "\nframe_right=" << p.frame.right
      << "\n";
  return out.str();
}

// The window is fitted with its frame: a window too large is made small
// enough for the whole frame, and the title bar stays on the screen with the
// window. The frame's thin sides and bottom may hang off by their width, as
// a window manager may place them.
WindowPlacement fit_to_screens(WindowPlacement p, const std::vector<Rect>& screens, int min_w, int min_h) {
  if (screens.empty()) return p;
  const Frame& f = p.frame;
  Rect a = p.area;
  const Rect* screen = &screens.front();
  long best = 0;
  for (const Rect& s : screens) {
    const long o = overlap({a.x, a.y, a.w + f.left + f.right, a.h + f.top + f.bottom}, s);
    if (o > best) {
      best = o;
      screen = &s;
    }
  }
  a.w = std::max(std::min(a.w, screen->w - f.left - f.right), min_w);
  a.h = std::max(std::min(a.h, screen->h - f.top - f.bottom), min_h);
  if (best == 0) {
    a.x = screen->x + (screen->w - a.w - f.left - f.right) / 2;
    a.y = screen->y + (screen->h - a.h - f.top - f.bottom) / 2;
  } else {
    a.x = std::max(std::min(a.x, screen->x + screen->w - a.w - f.left), screen->x - f.left);
    a.y = std::max(std::min(a.y, screen->y + screen->h - a.h - f.top), screen->y);
  }
  p.area = a;
  return p;
}

std::string window_conf_path(const Lookup& env) {
  // A relative or empty value counts as unset.
  auto absolute = [&env](const char* name) -> std::string {
    const char* value = env(name);
    return value != nullptr && value[0] == '/' ? value : "";
  };
  std::string base = absolute("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::string home = absolute("HOME");
    if (home.empty()) return "";
    base = home + "/.config";
  }
  return base + "/vortelix/window.conf";
}

std::optional<WindowPlacement> load_window_conf(const std::string& path) {
  const std::optional<std::string> text = read_small_file(path, kMaxBytes);
  if (!text) return std::nullopt;
  return parse_window_conf(*text);
}

bool save_window_conf(const std::string& path, const WindowPlacement& placement) {
  // A window.conf the player made a link stays one: the save goes to the
  // file it names. A link another user made is replaced like a file.
  const std::string target = kit::follow_owned_links(path);
  // Only a regular file (or a link that stays unfollowed) is ever replaced:
  // a window.conf that leads to a device, a FIFO or a folder, as a link to
  // /dev/null made to keep nothing would, is left as it is.
  struct stat there {};
  if (lstat(target.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) return false;
  std::error_code ignored;
  fs::create_directories(fs::path(target).parent_path(), ignored);
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  const std::string text = format_window_conf(placement);
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool synced = fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (written && synced && closed && std::rename(temp.c_str(), target.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

}  // namespace host
