// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_player.h"

#include <algorithm>
#include <utility>

#include "host/check_value.h"
#include "host/png.h"
#include "kit/clock.h"
#include "kit/host.h"

namespace host {

// Feeds a script's actions to the kit as emulated time advances. on_refresh and on_wait both lead
// to play_due, which takes one action at a time from fetch and hands it to apply; an action not
// yet due stays in next_ for a later call. reader_ is built from the script_ member because the
// parameter has been moved from, so script_ must stay declared before it.
ScriptPlayer::ScriptPlayer(Script script) : script_(std::move(script)), reader_(script_) {}

void ScriptPlayer::on_refresh(int64_t refresh) {
  // Moves the due releases behind the pending ones, keeping their order. They are fed before this
  // refresh's actions, so with "5 key a" and "6 key a" the key goes up at 6 before it goes down
  // again.
  auto due = std::stable_partition(releases_.begin(), releases_.end(), [refresh](const auto& r) { return r.first > refresh; });
  for (auto r = due; r != releases_.end(); ++r) kit::feed({kit::Input::Kind::key_up, r->second, 0});
  releases_.erase(due, releases_.end());
  play_due({kit::moment().wait, refresh}, true);
}

void ScriptPlayer::on_wait(const kit::Moment& moment) { play_due(moment, false); }

// An action of a recorded wait is due once that wait and its refresh have
// begun, at the wait's start or at the refresh's; one without a wait only
// at the start of its refresh. Actions play in file order.
void ScriptPlayer::play_due(const kit::Moment& moment, bool refresh_start) {
  while (next_ || fetch()) {
    const Action& action = *next_;
    // An action for wait 3 and refresh 10 is held at wait 3 if refresh 9 is still running, and
    // plays when 10 begins. The first action not due also holds back those behind it.
    const bool due = action.wait ? *action.wait <= moment.wait && action.refresh <= moment.refresh
                                 : refresh_start && action.refresh <= moment.refresh;
    if (!due) return;
    // `action` refers into next_, which the reset empties, so a copy is played.
    const Action now = action;
    next_.reset();
    apply(now);
  }
}

// The next action, or after the last one the quit it ends at.
bool ScriptPlayer::fetch() {
  Action action;
  if (reader_.next(&action)) {
    next_ = action;
    return true;
  }
  if (!reader_.error().empty() && mismatch_.empty()) {
    mismatch_ = reader_.error();
    kit::request_quit();
  }
  // The closing quit is handed out once; without ended_ each later fetch would produce it again.
  if (ended_ || !script_.ends_at) return false;
  ended_ = true;
  action = Action();
  action.kind = ActionKind::quit;
  action.refresh = *script_.ends_at;
  next_ = action;
  return true;
}

void ScriptPlayer::apply(const Action& action) {
  using Kind = kit::Input::Kind;
  auto press = [&action] {
    kit::feed({Kind::key_down, action.key.scan, 0});
    if (action.key.key != 0 || action.key.aux != 0) kit::feed({Kind::key_typed, action.key.key, action.key.aux});
  };
  switch (action.kind) {
    case ActionKind::key:
      press();
      // Let go by on_refresh, not here, so the key stays down until a later refresh begins.
      releases_.emplace_back(action.refresh + 1, action.key.scan);
      break;
    case ActionKind::down:
      press();
      break;
    case ActionKind::up:
      kit::feed({Kind::key_up, action.key.scan, 0});
      break;
    case ActionKind::type:
      for (char c : action.text) kit::feed({Kind::key_typed, static_cast<uint8_t>(c), 0});
      break;
    case ActionKind::mouse:
      kit::feed({Kind::mouse_motion, action.dx, action.dy});
      break;
    case ActionKind::button:
      kit::feed({Kind::mouse_button, action.button, action.down ? 1 : 0});
      break;
    case ActionKind::input:
      kit::feed(action.input);
      break;
    case ActionKind::check:
      // Only the first difference is kept; after it no further values are compared.
      if (mismatch_.empty() && check_value() != action.check) {
        mismatch_ = "the game no longer shows what was recorded: refresh " + std::to_string(action.refresh) +
                    " differs from the recording (a damaged file, or one recorded by another version)";
        kit::request_quit();
      }
      break;
    // ActionReader skips these, so none arrives here.
    case ActionKind::table:
      break;
    case ActionKind::shot: {
      std::string error;
      if (!write_shot(action.text, &error)) failed_shots_.push_back(error);
      break;
    }
    case ActionKind::quit:
      kit::request_quit();
      break;
  }
}

}  // namespace host
