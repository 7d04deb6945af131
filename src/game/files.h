// SPDX-License-Identifier: GPL-2.0-or-later
// Where the game's files are. Each data file is read from the current
// directory, as it always was, then from the folder of the executable (a
// build folder holds them there), then from the installed data folder,
// found from the executable too (../share/vortelix beside bin/), so that an
// installed tree works wherever it was installed or moved to.
//
// The high-score table lives with the data the game plays from: in the
// current directory when that holds all three data files (the game run in
// its own folder); otherwise in the user's data folder for an installed
// copy, $XDG_DATA_HOME/vortelix (~/.local/share/vortelix when that is
// unset), and beside the executable for any other copy, such as the one in
// a build folder. A table named outright (VORTELIX_SCORES) is used as named.
//
// A copy counts as installed when the installed data folder lies where it
// would beside its executable.
#pragma once

#include <functional>
#include <string>

struct FileSearch {
  // The running program's own path; empty: unknown, so only the current
  // directory is searched.
  std::string executable;
  // The installed data folder, relative to the executable's folder.
  std::string dataFromBin = "../share/vortelix";
  // The value of an environment variable, or null when it is unset.
  std::function<const char*(const char* name)> env;
  // The table's file, named outright; empty: found by the rule above.
  std::string table;
};

// Resolves "brick1.dat", "brick2.dat", "brick4.dat" and "scores.dat" once,
// creating the user's data folder when the table goes there. Until then each
// is its bare name, in the current directory.
void locate_files(const FileSearch& search);
// The program's own search: /proc/self/exe, the layout the build installs,
// the process's environment, and the table named outright or empty.
void locate_files(const std::string& table);

// The path to open for one of the four files, by its name.
const char* file_path(const char* name);
// The folder that holds the table: "." for the current directory.
std::string scores_folder();
// Whether this copy is installed, as the search found it.
bool installed_copy();
