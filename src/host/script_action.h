// SPDX-License-Identifier: GPL-2.0-or-later
// What the lines of a script or a recording ask for: an action at its
// refresh (and, in a recording, at its wait), and how a recorded run was
// set up.
//
// A script is a program: its shots write files. A recording from someone
// else is watched instead, which reads only what a recording holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/script_keys.h"
#include "kit/host.h"
#include "kit/video.h"
#include "scores/table_reads.h"

namespace host {

enum class ActionKind {
  key, down, up, type, mouse, button, shot, quit,
  // Only in recordings: an input as the kit took it, a check value, a read
  // of the table.
  input, check, table,
};

struct Action {
  int64_t refresh = 0;
  ActionKind kind = ActionKind::quit;
  KeyInfo key;       // key, down, up
  std::string text;  // type: the characters; shot: the file
  int dx = 0;        // mouse
  int dy = 0;
  int button = 0;  // button: its bit, 1 left, 2 right
  bool down = false;
  // Recordings: "R@W" gives the wait, which the action waits for too.
  std::optional<uint64_t> wait;
  kit::Input input;         // input
  uint64_t check = 0;       // check
  TableFound found = TableFound::nothing;  // table; its bytes in text
  bool more = false;                       // table: adds to the read before
};

// How a recorded run was set up; unset where the file says nothing.
struct RecordedSetup {
  std::optional<unsigned> seed;
  std::optional<long> clock;
  std::optional<kit::Adapter> adapter;
  std::optional<std::vector<std::string>> args;
};

struct TableRead {
  TableFound found = TableFound::nothing;
  std::string bytes;
};

enum class ScriptMode {
  full,   // every action
  watch,  // only the lines a recording holds: no shot, nothing typed by name
};

}  // namespace host
