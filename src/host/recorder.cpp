// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/check_value.h"
#include "host/recording_lines.h"

namespace host {
namespace {

// The recorder opened last, for the exit hook; null once that one has finished.
Recorder* open_recorder = nullptr;
bool exit_hook_installed = false;

}  // namespace

Recorder::~Recorder() { finish(); }

bool Recorder::open(const std::string& path, const RecordedSetup& setup, std::string* error) {
  finish();
  file_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file_ < 0) {
    *error = path + ": cannot create the recording (" + std::strerror(errno) + ")";
    return false;
  }
  path_ = path;
  reason_.clear();
  open_recorder = this;
  if (!exit_hook_installed) {
    std::atexit([] {
      if (open_recorder != nullptr) open_recorder->finish();
    });
    exit_hook_installed = true;
  }
  write("# VORTELIX recording: watch it with vortelix --play FILE\n");
  write(setup_lines(setup));
  flush();
  return true;
}

void Recorder::start() {
  kit::watch_input([this](const kit::Input& input) { write(input_line(kit::moment(), input)); });
  checking_ = kit::add_refresh_listener([this](int64_t refresh) { on_refresh(refresh); });
}

void Recorder::table_read(TableFound found, const std::string& bytes) {
  write(table_lines(kit::moment(), {found, bytes}));
}

void Recorder::on_refresh(int64_t refresh) {
  // Refresh 140 gets a check value, 141 does not.
  if (refresh % kCheckEvery != 0) return;
  write(check_line(refresh, check_value()));
  flush();
}

void Recorder::write(const std::string& text) {
  if (file_ >= 0) pending_ += text;
}

// Whole lines in one write, so that a run killed at any moment leaves a
// file whose every line is whole; only a kill in the middle of that write
// can cut one, and a playback leaves out an unfinished last line.
void Recorder::flush() {
  if (file_ < 0 || pending_.empty()) return;
  size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(file_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      fail();
      break;
    }
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

// The first failure's reason is the one told.
void Recorder::fail() {
  if (reason_.empty()) reason_ = std::strerror(errno);
}

bool Recorder::finish(std::string* error) {
  if (file_ < 0) return true;
  kit::Moment end = kit::moment();
  if (!kit::quit_requested()) end = {end.wait + 1, end.refresh + 1};
  write(quit_line(end));
  flush();
  kit::watch_input(nullptr);
  checking_.reset();
  if (::close(file_) != 0) fail();
  file_ = -1;
  if (open_recorder == this) open_recorder = nullptr;
  if (!reason_.empty() && error != nullptr) *error = path_ + ": cannot write the recording (" + reason_ + ")";
  return reason_.empty();
}

}  // namespace host
