// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/shot_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <sstream>

#include "host/small_file.h"

namespace host {
namespace {

// A user-dirs.dirs holds a few lines; a longer one is not the desktop's.
constexpr size_t kMaxUserDirsBytes = 16 * 1024;

// stat follows links, so a link to a folder counts as one.
bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value between the quotes, when nothing in it could make it mean more
// than the plain path it spells.
bool plain_value(const std::string& quoted, std::string* value) {
  // The size test keeps a lone quote from passing as both the opening and the closing one.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  *value = quoted.substr(1, quoted.size() - 2);
  for (char c : *value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || c == '"' || c == '\\' || c == '`') return false;
  }
  return true;
}

// Stops at one character, so that the root stays "/".
std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// The last matching line wins, but a malformed one before it already ends the search with nothing.
// With home "/home/u", the value "$HOME/Pictures/" gives "/home/u/Pictures".
std::string pictures_folder_in(const std::string& user_dirs, const std::string& home) {
  constexpr char kName[] = "XDG_PICTURES_DIR=";
  std::istringstream in(user_dirs);
  std::string found;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kName, 0) != 0) continue;
    std::string value;
    if (!plain_value(line.substr(sizeof kName - 1), &value)) return "";
    found = value;
  }
  constexpr char kHome[] = "$HOME";
  if (found.rfind(kHome, 0) == 0) {
    const std::string rest = found.substr(sizeof kHome - 1);
    // What follows must be nothing or a slash, so that "$HOMEWORK" is not read as $HOME with
    // "WORK" after it.
    if ((!rest.empty() && rest[0] != '/') || home.empty() || home[0] != '/') return "";
    found = home + rest;
  }
  if (found.empty() || found[0] != '/' || found.find('$') != std::string::npos) return "";
  found = without_trailing_slashes(found);
  // Both sides lose their trailing slashes first, so "$HOME/" is recognised as the home folder
  // too.
  if (found == without_trailing_slashes(home)) return "";
  return found;
}

std::string pictures_folder(const Lookup& env) {
  const char* home = env("HOME");
  const std::string home_text = home != nullptr && home[0] == '/' ? home : "";
  const char* config = env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated as unset.
  std::string base = config != nullptr && config[0] == '/' ? config : "";
  if (base.empty()) {
    if (home_text.empty()) return "";
    base = home_text + "/.config";
  }
  const std::optional<std::string> text = read_small_file(base + "/user-dirs.dirs", kMaxUserDirsBytes);
  return text ? pictures_folder_in(*text, home_text) : "";
}

std::string shot_folder(const Lookup& env, bool installed, const std::string& otherwise) {
  if (!installed) return otherwise;
  const std::string pictures = pictures_folder(env);
  // The pictures folder must exist already, since make_shot_folder() makes only the last level.
  if (pictures.empty() || !is_folder(pictures)) return otherwise;
  return pictures + "/VORTELIX";
}

bool make_shot_folder(const std::string& folder) {
  // What exists already may be a plain file, so the check below decides.
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  return is_folder(folder);
}

}  // namespace host
