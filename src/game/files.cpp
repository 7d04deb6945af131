// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/files.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 4> kNames = {"brick1.dat", "brick2.dat", "brick4.dat", "scores.dat"};
constexpr int kScores = 3;

std::array<std::string, kNames.size()> paths = {kNames[0], kNames[1], kNames[2], kNames[3]};
bool is_installed = false;

bool is_file(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

struct Folders {
  fs::path executable;  // empty: unknown
  fs::path installed;   // empty: not an installed copy
};

Folders folders_of(const FileSearch& search) {
  Folders folders;
  if (search.executable.empty()) return folders;
  folders.executable = fs::path(search.executable).parent_path();
  const fs::path data = (folders.executable / search.dataFromBin).lexically_normal();
  std::error_code ignored;
  if (fs::is_directory(data, ignored)) folders.installed = data;
  return folders;
}

bool here(const char* name) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(name, ignored));
}

// Whatever bears the name in the current directory is the one opened, as it
// always was, even when it is no file that can be read. A file found nowhere
// keeps its bare name, so that opening it fails, and is reported.
std::string data_file(const char* name, const Folders& folders) {
  if (here(name)) return name;
  for (const fs::path& folder : {folders.executable, folders.installed}) {
    if (folder.empty()) continue;
    const fs::path there = folder / name;
    if (is_file(there)) return there.string();
  }
  return name;
}

// Paths in the variables must be absolute; a relative one is ignored, as an
// unset one is.
fs::path absolute_from(const FileSearch& search, const char* variable) {
  const char* value = search.env ? search.env(variable) : nullptr;
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

// Empty when the user has no data folder to be found.
fs::path user_data_folder(const FileSearch& search) {
  fs::path base = absolute_from(search, "XDG_DATA_HOME");
  if (base.empty()) {
    const fs::path home = absolute_from(search, "HOME");
    if (home.empty()) return {};
    base = home / ".local" / "share";
  }
  return base / "vortelix";
}

// The folder holds nobody else's files, so it is the user's alone. When it
// cannot be made, saving the table fails as in a read-only folder.
void make_folder(const fs::path& folder) {
  std::error_code ignored;
  fs::create_directories(folder.parent_path(), ignored);
  if (fs::create_directory(folder, ignored)) fs::permissions(folder, fs::perms::owner_all, ignored);
}

bool data_here() {
  for (int i = 0; i < kScores; ++i) {
    if (!here(kNames[i])) return false;
  }
  return true;
}

// A scores.dat in the current directory counts for nothing by itself: a
// table planted there never stands in for the player's own.
std::string scores_file(const Folders& folders, const FileSearch& search) {
  if (!search.table.empty()) return search.table;
  if (folders.executable.empty() || data_here()) return kNames[kScores];
  if (folders.installed.empty()) return (folders.executable / kNames[kScores]).string();
  const fs::path folder = user_data_folder(search);
  if (folder.empty()) return kNames[kScores];
  make_folder(folder);
  return (folder / kNames[kScores]).string();
}

}  // namespace

void locate_files(const FileSearch& search) {
  const Folders folders = folders_of(search);
  for (int i = 0; i < kScores; ++i) paths[i] = data_file(kNames[i], folders);
  is_installed = !folders.installed.empty();
  paths[kScores] = scores_file(folders, search);
}

void locate_files(const std::string& table) {
  FileSearch search;
  search.table = table;
  std::error_code ignored;
  search.executable = fs::read_symlink("/proc/self/exe", ignored).string();
#ifdef VORTELIX_DATA_FROM_BIN
  search.dataFromBin = VORTELIX_DATA_FROM_BIN;
#endif
  search.env = [](const char* name) -> const char* { return std::getenv(name); };
  locate_files(search);
}

const char* file_path(const char* name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (std::strcmp(name, kNames[i]) == 0) return paths[i].c_str();
  }
  return name;
}

bool installed_copy() { return is_installed; }

std::string scores_folder() {
  const fs::path folder = fs::path(paths[kScores]).parent_path();
  return folder.empty() ? "." : folder.string();
}
