/*
 * Gathers a run's lines in pending_ and moves them to the file at every check value and at the
 * end. open() comes first, then start(), which hooks into the kit's input and refreshes; finish()
 * unhooks and closes. Without an open file write() and flush() do nothing, and a failed write is
 * remembered in reason_ until finish() reports it.
 */
#include "host/recorder.h"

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
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    *error = path + ": cannot create the recording";
    return false;
  }
  path_ = path;
  reason_.clear();
  open_recorder = this;
  // A handler given to atexit() cannot be taken back, so one serves the whole process and looks up
  // the open recorder when it runs.
  if (!exit_hook_installed) {
    std::atexit([] {
      if (open_recorder != nullptr) open_recorder->finish();
    });
    exit_hook_installed = true;
  }
  write("# VORTELIX recording: play it back with VORTELIX_SCRIPT=FILE\n");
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
  if (file_ != nullptr) pending_ += text;
}

// Whole lines only, so that a run killed at any moment leaves a file whose
// every line is whole.
void Recorder::flush() {
  if (file_ == nullptr || pending_.empty()) return;
  if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() || std::fflush(file_) != 0) {
    fail();
  }
  pending_.clear();
}

// The first failure's reason is the one told.
void Recorder::fail() {
  if (reason_.empty()) reason_ = std::strerror(errno);
}

bool Recorder::finish(std::string* error) {
  if (file_ == nullptr) return true;
  kit::Moment end = kit::moment();
  // A run that ended by itself gets its quit one step further on, so that playback does not stop
  // it early: an end at 350@90 is written as 351@91.
  if (!kit::quit_requested()) end = {end.wait + 1, end.refresh + 1};
  write(quit_line(end));
  flush();
  // Both callbacks hold `this`, so they must be gone before the recorder is.
  kit::watch_input(nullptr);
  checking_.reset();
  if (std::fclose(file_) != 0) fail();
  file_ = nullptr;
  if (open_recorder == this) open_recorder = nullptr;
  if (!reason_.empty() && error != nullptr) *error = path_ + ": cannot write the recording (" + reason_ + ")";
  return reason_.empty();
}

}  // namespace host
