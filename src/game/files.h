// Where the game's files are. The data files are read from the current
// directory, as they always were, and an installed copy of the game looks
// for them in its installed data folder next. The high-score table is kept
// in the current directory too, except that an installed copy started where
// there is no "scores.dat" keeps it in the user's data folder,
// $XDG_DATA_HOME/vortelix (~/.local/share/vortelix when that is unset).
//
// A copy counts as installed when the executable lies in the folder the
// build installs it to, so a copy in a build folder never picks up the data
// files of another version that was installed.
#pragma once

#include <functional>
#include <string>

struct FileSearch {
  // The running program's own path; empty: unknown, not installed.
  std::string executable;
  // Where the build installs the executable and the data files; empty when
  // it installs nowhere.
  std::string installedBinDir;
  std::string installedDataDir;
  // The value of an environment variable, or null when it is unset.
  std::function<const char*(const char* name)> env;
};

// Resolves "brick1.dat", "brick2.dat", "brick4.dat" and "scores.dat" once,
// creating the user's data folder when the table goes there. Until then each
// is its bare name, in the current directory.
void locate_files(const FileSearch& search);
// The program's own search: /proc/self/exe, the installation the build was
// made for, and the process's environment.
void locate_files();

// The path to open for one of the four files, by its name.
const char* file_path(const char* name);
// The folder that holds the table: "." for the current directory.
std::string scores_folder();
