// SPDX-License-Identifier: GPL-2.0-or-later
// Plays a script into the kit as the run goes: its keys, typing, mouse and
// buttons fed in at their refresh or recorded wait, its shots written, its
// quit asked for, and a recording's check values compared with the game's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/script.h"
#include "host/script_action.h"
#include "host/script_readers.h"
#include "kit/clock.h"

namespace host {

// A refresh listener that applies the actions of each refresh as it begins,
// and a wait hook that applies those of a recorded wait as it begins.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(Script script);
  void on_refresh(int64_t refresh);
  void on_wait(const kit::Moment& moment);
  // Set once a check value differed, or the file changed while it was
  // played: what the program shows is no longer what was recorded. The
  // player then asks the program to quit.
  const std::string& mismatch() const { return mismatch_; }
  // The shots that could not be written, a message each.
  const std::vector<std::string>& failed_shots() const { return failed_shots_; }

 private:
  bool fetch();
  void play_due(const kit::Moment& moment, bool refresh_start);
  void apply(const Action& action);

  Script script_;
  ActionReader reader_;
  std::optional<Action> next_;
  bool ended_ = false;
  std::string mismatch_;
  std::vector<std::string> failed_shots_;
  // Keys of `key` actions, let go one refresh after they went down.
  std::vector<std::pair<int64_t, uint8_t>> releases_;
};

}  // namespace host
