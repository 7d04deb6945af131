// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_readers.h"

#include <string>

#include "host/script_line.h"

namespace host {

// Parses a script's text again during play, in two independent passes: ActionReader returns
// everything but the table's reads, TableReadReader only those. Each has its own ScriptLines and
// previous_, so neither moves the other's place or upsets its check on the order of refreshes.
ActionReader::ActionReader(const Script& script) : script_(script), lines_(script.text, script.end, kLongestLine) {}

bool ActionReader::next(Action* action) {
  std::string line;
  bool terminated = false;
  // Once error_ is set, each later call returns false without reading on.
  while (error_.empty() && lines_.next(&line, &terminated)) {
    LineKind kind = LineKind::nothing;
    RecordedSetup ignored;
    std::string problem;
    if (!parse_line(line, script_.mode, &previous_, &ignored, &kind, action, &problem)) {
      error_ = numbered(lines_, problem) + " (the file changed while it was played)";
      return false;
    }
    if (kind == LineKind::action && action->kind != ActionKind::table) return true;
  }
  if (lines_.failed() && error_.empty()) error_ = "the file could not be read to its end";
  return false;
}

TableReadReader::TableReadReader(const Script& script)
    : script_(script), lines_(script.text, script.end, kLongestLine) {}

// A line that no longer reads ends the reads; the actions' reader tells.
bool TableReadReader::next_line(Action* action) {
  std::string line;
  bool terminated = false;
  while (lines_.next(&line, &terminated)) {
    LineKind kind = LineKind::nothing;
    RecordedSetup ignored;
    std::string problem;
    if (!parse_line(line, script_.mode, &previous_, &ignored, &kind, action, &problem)) return false;
    if (kind == LineKind::action && action->kind == ActionKind::table) return true;
  }
  return false;
}

// A read is its first line plus the following ones marked `more`. Its end shows only when a line
// without that mark arrives, which is held for the next call: of A, B (more) and C, the first call
// returns A and B joined, the second starts from C.
bool TableReadReader::next(TableRead* read) {
  Action first;
  if (held_) {
    first = *held_;
    held_.reset();
  } else if (!next_line(&first)) {
    return false;
  }
  *read = {first.found, first.text};
  Action more;
  while (next_line(&more)) {
    if (!more.more) {
      held_ = more;
      break;
    }
    read->bytes += more.text;
  }
  return true;
}

}  // namespace host
