// SPDX-License-Identifier: GPL-2.0-or-later
// A script read again as it is played: its actions and the table's reads,
// each read from the text where the reading of the whole found them, a few
// lines at a time, so that however long a recording is, only a few of its
// lines are held at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/script.h"
#include "host/script_action.h"
#include "host/script_text.h"

namespace host {

// The actions of a script in file order, without the table's reads, read
// as they are wanted.
class ActionReader {
 public:
  explicit ActionReader(const Script& script);
  // False at the end, and when the text no longer reads as it did when it
  // was read whole (error() tells how).
  bool next(Action* action);
  const std::string& error() const { return error_; }

 private:
  Script script_;
  ScriptLines lines_;
  std::string error_;
  int64_t previous_ = 0;
};

// The table's reads of a recording in order, each read's lines joined.
class TableReadReader {
 public:
  explicit TableReadReader(const Script& script);
  bool next(TableRead* read);

 private:
  bool next_line(Action* action);

  Script script_;
  ScriptLines lines_;
  int64_t previous_ = 0;
  std::optional<Action> held_;
};

}  // namespace host
