// SPDX-License-Identifier: GPL-2.0-or-later
// One run of the program as the settings describe it: the kit prepared, the
// script played, the frames logged, the sound recorded and the run itself
// recorded. A script that is a recording sets the run up as it was recorded
// (its setup lines win over the settings), shuts out the hosts' input but
// for Escape, which ends the playback, and gives the game the table the
// recording read, keeping its saves in memory. A recording watched (the
// settings' `watch`) is played so even without a read of the table, and
// may hold nothing but what a recording holds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/settings.h"
#include "kit/clock.h"

namespace host {

class FrameLog;
class Recorder;
class ScriptPlayer;
class UnfinishedOutput;

class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // Checks that a headless run has a script that quits, reads the script,
  // creates the frames log and the recording, then resets the kit and sets
  // the adapter, the seed, the clock's start, the mouse, the script player,
  // the frames log, the WAV recording and the recorder. False with a message
  // when the run cannot start; nothing of the program has run then.
  bool start(const Settings& settings, std::string* error);
  // Whether the session seeded the generator (VORTELIX_SEED, a recording
  // being made or played); otherwise the program seeds it itself.
  bool seed_given() const { return seed_.has_value(); }
  std::optional<unsigned> seed() const { return seed_; }
  // The command line the program is to see: the recorded one in a playback.
  const std::vector<std::string>& args() const { return args_; }
  // Set when a playback found the game no longer doing what was recorded.
  std::string mismatch() const;
  // Closes the frames log, finishes the WAV file and the recording; the
  // destructor does it too. False, with a message for each file in
  // `failures`, when one of them could not be written whole or a script's
  // shot could not be written. The frames log
  // is written line by line, so nothing is lost when the program ends
  // through std::exit.
  bool finish(std::vector<std::string>* failures);

 private:
  std::shared_ptr<FrameLog> frames_;
  std::shared_ptr<ScriptPlayer> player_;
  std::unique_ptr<Recorder> recorder_;
  // Named by the last resort until they are finished.
  std::unique_ptr<UnfinishedOutput> unfinished_wav_, unfinished_recording_;
  // After what they call, so that they go first.
  kit::RefreshHandle playing_, logging_;
  std::optional<unsigned> seed_;
  std::vector<std::string> args_;
  std::string script_;
  bool recording_ = false;
};

// Clock ticks since the last midnight, local time.
long ticks_of_day_now();
// The BIOS clock's ticks `ns` nanoseconds after midnight: the timer's
// 65536 counts a tick, starting again from 0 where the day's last tick ends.
long ticks_of_day(int64_t ns);

}  // namespace host
