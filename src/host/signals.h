// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that ask the program to end: SIGINT, SIGTERM and SIGHUP (the
// terminal went away). Each asks the game to end through its normal exit
// path, with status 0. One that was ignored when the program started (by
// nohup, or by a shell for its background jobs) stays ignored.
//
// The handlers do not restart interrupted calls, so a call waiting on a pipe
// or a device returns EINTR and fails as it would for any other reason.
// Should the program still be running a second after the first request, it
// waits on something no signal interrupts, and it ends at once: the trace
// and the frames log are whole line by line, the table is replaced by a
// rename or, where it is written in place, has its ten lines written before
// the old file's tail is cut off, and the open WAV file gets the sizes of
// what it holds. An output file still unfinished then (a WAV file or a
// recording whose reader stalled) is named on standard error, and the
// status is 3, as for any output file that could not be written whole.
//
// SIGPIPE is ignored: a record whose reader has gone fails as a write.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

namespace host {

// Call first in main, before any thread starts and any file is opened.
void install_quit_signals();

// While one lives, the program's thread does not take the quit signals, and
// neither will any thread it starts: open the host's threads under one, so
// that the signals always reach the thread that may be waiting in a call.
class QuitSignalsHeld {
 public:
  QuitSignalsHeld();
  QuitSignalsHeld(const QuitSignalsHeld&) = delete;
  QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;
  ~QuitSignalsHeld();

 private:
  sigset_t previous_;
};

// An output file being written, from construction to destruction: should
// the last resort end the program meanwhile, it names the file with `what`
// ("PATH: the WAV file") and ends with status 3.
class UnfinishedOutput {
 public:
  explicit UnfinishedOutput(const std::string& what);
  UnfinishedOutput(const UnfinishedOutput&) = delete;
  UnfinishedOutput& operator=(const UnfinishedOutput&) = delete;
  ~UnfinishedOutput();

 private:
  // The whole line the last resort writes, made beforehand: a signal
  // handler may not allocate.
  std::string line_;
  std::size_t slot_;
};

}  // namespace host
