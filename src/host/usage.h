// SPDX-License-Identifier: GPL-2.0-or-later
// The program's reference: its switches, settings, window keys and exit
// statuses, written once. `vortelix --help` prints it, and the manual page
// and the manual are made from the same lists (tools/manual.h), so that
// none of them can tell a player something the others do not. `--help`,
// `--version` and `--play FILE` are the only arguments the program itself
// answers; every other one goes to the game, which ignores what is not a
// display switch.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// One line of the reference. Text between backquotes is typed as it stands
// (a value, a file, a switch); each rendering marks it in its own way.
// `values` is empty where the term takes none (a key, a status).
struct Entry {
  const char* term;
  const char* values;
  const char* effect;
};

// The command-line switches, then `--help` and `--version`.
const std::vector<Entry>& switches();
// Every variable of the environment the program reads.
const std::vector<Entry>& settings();
// The keys the window keeps for itself.
const std::vector<Entry>& window_keys();
// Every status the program ends with.
const std::vector<Entry>& exit_statuses();

// The usage: the switches, the settings, the window's keys and the exit
// statuses, in lines of at most 80 columns.
std::string usage_text();
// "vortelix " and the version of this build.
std::string version_text();

// When an argument is "--help" or "--version", prints the answer to the
// first of them on standard output and returns true: the program then ends
// with status 0 without starting the game.
bool answer_help_or_version(int argc, char** argv);

// Takes "--play FILE" out of the command line after the program's name,
// FILE into `file`. False with a message when no FILE follows.
bool take_play_argument(std::vector<std::string>* args, std::optional<std::string>* file, std::string* error);

}  // namespace host
