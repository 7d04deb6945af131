// What `vortelix --help` and `vortelix --version` print, and `--play FILE`.
// They are the only arguments the program itself answers; every other one
// goes to the game, which ignores what is not a display switch.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// The usage: the display switches, every VORTELIX_* setting with its
// values, and the keys of the window.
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
