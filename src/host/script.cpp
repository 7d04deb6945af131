// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script.h"

#include <limits>
#include <utility>

#include "host/script_line.h"
#include "scores/table_file.h"

namespace host {
namespace {

// Reads the whole text, line by line: what it sets up, whether it quits,
// and where its last whole line ends.
bool read_whole(std::shared_ptr<const ScriptText> text, ScriptMode mode, Script* out, std::string* error) {
  Script script;
  script.mode = mode;
  script.text = text;
  ScriptLines lines(std::move(text), std::numeric_limits<uint64_t>::max(), kLongestLine);
  int64_t previous = 0;
  std::optional<TableFound> last_read;
  size_t read_size = 0;
  std::string line;
  bool terminated = false;
  while (lines.next(&line, &terminated)) {
    // A recording's lines are written whole; a kill during a write may
    // leave the start of one, which is no line of the recording.
    if (!terminated && (mode == ScriptMode::watch || script.has_table_reads)) break;
    LineKind kind = LineKind::nothing;
    Action action;
    std::string problem;
    if (!parse_line(line, mode, &previous, &script.setup, &kind, &action, &problem)) {
      *error = numbered(lines, problem);
      return false;
    }
    script.end = lines.offset();
    if (kind != LineKind::action) continue;
    if (action.kind != ActionKind::table) {
      script.last_refresh = action.refresh;
      script.has_quit = script.has_quit || action.kind == ActionKind::quit;
      continue;
    }
    if (action.more && last_read != TableFound::contents) {
      *error = numbered(lines, "table more must follow table contents");
      return false;
    }
    read_size = action.more ? read_size + action.text.size() : action.text.size();
    if (read_size > table_file::kMaxBytes) {
      *error = numbered(lines, "a read of the table holds more than " + std::to_string(table_file::kMaxBytes) + " bytes");
      return false;
    }
    if (!action.more) last_read = action.found;
    script.has_table_reads = true;
  }
  if (lines.failed()) {
    *error = "cannot read the file to its end";
    return false;
  }
  *out = std::move(script);
  return true;
}

const char* what_is_read(ScriptMode mode) { return mode == ScriptMode::watch ? "recording" : "script"; }

}  // namespace

bool parse_script(std::string text, Script* out, std::string* error, ScriptMode mode) {
  return read_whole(text_in_memory(std::move(text)), mode, out, error);
}

bool load_script(const std::string& path, Script* out, std::string* error, ScriptMode mode) {
  std::shared_ptr<const ScriptText> text;
  if (!open_text_file(path, what_is_read(mode), &text, error)) return false;
  if (!read_whole(std::move(text), mode, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace host
