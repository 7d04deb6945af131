// One run of the program as the settings describe it: the kit prepared, the
// script played, the frames logged and the sound recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/settings.h"
#include "kit/clock.h"

namespace host {

class FrameLog;
class ScriptPlayer;

class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // Checks that a headless run has a script that quits, reads the script,
  // creates the frames log, then resets the kit and sets the adapter, the
  // seed, the clock's start, the mouse, the script player, the frames log and
  // the WAV recording. False with a message when the run cannot start;
  // nothing of the program has run then.
  bool start(const Settings& settings, std::string* error);
  // Whether VORTELIX_SEED seeded the generator; otherwise the program seeds
  // it itself.
  bool seed_given() const { return seed_given_; }
  // Closes the frames log and finishes the WAV file; the destructor does it
  // too. False, with a message for each file in `failures`, when one of
  // them could not be written whole. The frames log is written line by line,
  // so nothing is lost when the program ends through std::exit.
  bool finish(std::vector<std::string>* failures);

 private:
  std::shared_ptr<FrameLog> frames_;
  std::shared_ptr<ScriptPlayer> player_;
  // After what they call, so that they go first.
  kit::RefreshHandle playing_, logging_;
  bool seed_given_ = false;
  bool recording_ = false;
};

// Clock ticks since the last midnight, local time.
long ticks_of_day_now();

}  // namespace host
