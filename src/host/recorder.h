// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a run into a recording as it goes (the format is in
// host/recording_lines.h): the setup, every input the kit applies at the
// wait it applies it in, the high-score table's reads, a check value every
// second, and quit where the run ended. Everything reaches the file within
// about a second of emulated time, so that a crash or a kill leaves a
// recording up to that moment.
#pragma once

#include <string>

#include "host/script_action.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "scores/table_reads.h"

namespace host {

class Recorder {
 public:
  // Refreshes between check values, which also flush the file.
  static constexpr int64_t kCheckEvery = 70;

  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder();

  // Creates the file and writes the setup. False with a message when the
  // file cannot be created.
  bool open(const std::string& path, const RecordedSetup& setup, std::string* error);
  // Watches the kit's input and refreshes from now on; after kit::reset().
  void start();
  void table_read(TableFound found, const std::string& bytes);
  // Writes quit where the run ended and closes the file: at the wait that
  // noticed a quit request, or past the end of a run that ended by itself.
  // False, with a message in `error` when given, when a write failed. Also
  // done at exit, for a run that ends through std::exit.
  bool finish(std::string* error = nullptr);

 private:
  void write(const std::string& text);
  void flush();
  void fail();
  void on_refresh(int64_t refresh);

  std::string path_;
  int file_ = -1;
  // Written since the last flush.
  std::string pending_;
  // Why a write failed; empty while none has.
  std::string reason_;
  kit::RefreshHandle checking_;
};

}  // namespace host
