// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

// Supplies a text's bytes by offset, from memory or from a file, and cuts them into lines through
// a 64 KiB buffer. ScriptLines asks its ScriptText for a block whenever the buffer is used up, and
// its place is always buffer_offset_ + at_. The source keeps no position, so several ScriptLines
// can share one.
constexpr size_t kBufferSize = 64 * 1024;

class MemoryText : public ScriptText {
 public:
  explicit MemoryText(std::string bytes) : bytes_(std::move(bytes)) {}
  long read_at(uint64_t offset, char* out, size_t size) const override {
    // Also keeps the subtraction below from wrapping round.
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min<uint64_t>(size, bytes_.size() - offset);
    std::memcpy(out, bytes_.data() + offset, n);
    return static_cast<long>(n);
  }

 private:
  std::string bytes_;
};

class FileText : public ScriptText {
 public:
  explicit FileText(int fd) : fd_(fd) {}
  // The object owns the descriptor; a copy would close it a second time.
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  ~FileText() override { close(fd_); }
  long read_at(uint64_t offset, char* out, size_t size) const override {
    while (true) {
      // pread leaves the file position alone, and a read interrupted by a signal is tried again.
      const ssize_t n = pread(fd_, out, size, static_cast<off_t>(offset));
      if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
  }

 private:
  int fd_;
};

}  // namespace

std::shared_ptr<const ScriptText> text_in_memory(std::string bytes) {
  return std::make_shared<MemoryText>(std::move(bytes));
}

bool open_text_file(const std::string& path, const std::string& what, std::shared_ptr<const ScriptText>* out,
                    std::string* error) {
  // Checked before the open, which a device may answer with side effects,
  // and again on what was opened, which may have been swapped in between.
  // Opened without blocking, which a pipe would do until a writer came.
  const std::string not_regular = path + ": the " + what + " must be a regular file";
  struct stat st;
  // A failing stat is passed over, so that open reports the reason.
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *error = not_regular;
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = path + ": cannot open the " + what + " (" + std::strerror(errno) + ")";
    return false;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *error = not_regular;
    return false;
  }
  *out = std::make_shared<FileText>(fd);
  return true;
}

ScriptLines::ScriptLines(std::shared_ptr<const ScriptText> text, uint64_t end, size_t longest)
    : text_(std::move(text)), end_(end), longest_(longest), buffer_(kBufferSize) {}

bool ScriptLines::fill() {
  // Steps past the block just used up. filled_ is then zeroed, so that a call which reads nothing
  // does not count that block twice.
  buffer_offset_ += filled_;
  at_ = 0;
  filled_ = 0;
  if (buffer_offset_ >= end_) return false;
  const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), end_ - buffer_offset_));
  const long n = text_->read_at(buffer_offset_, buffer_.data(), want);
  if (n < 0) failed_ = true;
  if (n <= 0) return false;
  filled_ = static_cast<size_t>(n);
  return true;
}

bool ScriptLines::next(std::string* line, bool* terminated) {
  line->clear();
  *terminated = false;
  line_start_ = buffer_offset_ + at_;
  bool any = false;
  while (at_ < filled_ || fill()) {
    any = true;
    const char* start = buffer_.data() + at_;
    const char* stop = buffer_.data() + filled_;
    const char* newline = std::find(start, stop, '\n');
    // With `longest` 4096 and 4090 characters held, 7 more fit. At 4097 the room is 0, and the
    // loop only looks for the line break.
    const size_t room = longest_ + 1 - std::min(line->size(), longest_ + 1);
    line->append(start, std::min<size_t>(newline - start, room));
    at_ = static_cast<size_t>(newline - buffer_.data());
    if (newline != stop) {
      ++at_;
      *terminated = true;
      break;
    }
  }
  // A last line without a line break counts, and so does an empty line; only a call that found no
  // bytes does not.
  if (any) ++number_;
  return any;
}

}  // namespace host
