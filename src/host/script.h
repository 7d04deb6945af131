// SPDX-License-Identifier: GPL-2.0-or-later
// A script or a recording read whole before the run, which finds every bad
// line before anything has happened; it is read again as it is played, a
// few lines at a time (host/script_readers.h). The script must be a regular
// file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/script_action.h"
#include "host/script_text.h"

namespace host {

// What the reading of the whole script found, and where to read it again.
struct Script {
  RecordedSetup setup;
  ScriptMode mode = ScriptMode::full;
  bool has_quit = false;
  bool has_table_reads = false;
  // The refresh of the last action; unset without actions.
  std::optional<int64_t> last_refresh;
  std::shared_ptr<const ScriptText> text;
  // Only the lines before it count: a recording cut short by a kill may
  // end in part of a line, which is left out.
  uint64_t end = 0;
  // Set: a quit played at this refresh after the last action.
  std::optional<int64_t> ends_at;
};

// On a bad line, returns false with "line N: " and the problem; text of the
// line it quotes has its control, non-ASCII and backslash bytes as \xHH.
bool parse_script(std::string text, Script* out, std::string* error, ScriptMode mode = ScriptMode::full);
// As parse_script, the message starting with the file's name.
bool load_script(const std::string& path, Script* out, std::string* error, ScriptMode mode = ScriptMode::full);

}  // namespace host
