// SPDX-License-Identifier: GPL-2.0-or-later
// The text of a script or a recording, read line by line as it is played,
// so that however long a recording is, only a few of its lines are held at
// once. The text is read at offsets rather than from one stream, so that
// several readers (the actions, the table's reads) each keep their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class ScriptText {
 public:
  virtual ~ScriptText() = default;
  // Up to `size` bytes at `offset` into `out`: how many, 0 at the end, -1
  // when the text cannot be read.
  virtual long read_at(uint64_t offset, char* out, size_t size) const = 0;
};

std::shared_ptr<const ScriptText> text_in_memory(std::string bytes);
// Opens a regular file (a link to one is fine): a folder, a device or a
// pipe could give nothing, bytes without end, or keep the program waiting
// for a writer. `what` names the file in messages ("script").
bool open_text_file(const std::string& path, const std::string& what, std::shared_ptr<const ScriptText>* out,
                    std::string* error);

// The lines of a text from its start up to `end`, without their line
// breaks. A line is kept up to `longest` + 1 characters, the rest of it
// skipped, so that no text, however odd, fills the memory.
class ScriptLines {
 public:
  ScriptLines(std::shared_ptr<const ScriptText> text, uint64_t end, size_t longest);
  // False at the end or when the text could not be read (then failed()).
  // `terminated` tells whether the line ended with a line break.
  bool next(std::string* line, bool* terminated);
  bool failed() const { return failed_; }
  // The line's number, from 1, where it started, and where the next one
  // starts.
  int number() const { return number_; }
  uint64_t line_start() const { return line_start_; }
  uint64_t offset() const { return buffer_offset_ + at_; }

 private:
  bool fill();

  std::shared_ptr<const ScriptText> text_;
  uint64_t end_;
  size_t longest_;
  std::vector<char> buffer_;
  size_t at_ = 0;
  size_t filled_ = 0;
  uint64_t buffer_offset_ = 0;
  int number_ = 0;
  uint64_t line_start_ = 0;
  bool failed_ = false;
};

}  // namespace host
