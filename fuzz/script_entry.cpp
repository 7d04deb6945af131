// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>

#include "fuzz/entries.h"
#include "host/script.h"
#include "host/script_player.h"
#include "host/script_readers.h"
#include "kit/host.h"

namespace fuzz {
namespace {

// Checks the script parser and then drives the player with what it accepted. A rejected text must
// carry an error that names a line; an accepted one is read action by action, and the refresh
// numbers gathered on the way later serve as the player's clock. The player is built from the
// parsed script itself, not from the actions read here.
bool printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

bool well_formed(const host::Action& action) {
  switch (action.kind) {
    case host::ActionKind::type:
      return !action.text.empty() && printable(action.text);
    case host::ActionKind::shot:
      return !action.text.empty();
    case host::ActionKind::mouse:
      return std::abs(action.dx) <= 100000 && std::abs(action.dy) <= 100000;
    case host::ActionKind::button:
      return action.button == 1 || action.button == 2;
    default:
      return true;
  }
}

}  // namespace

void script(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::Script parsed;
  std::string error;
  if (!host::parse_script(text, &parsed, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return;
  }
  std::vector<int64_t> refreshes;
  bool shoots = false;
  host::ActionReader reader(parsed);
  int64_t previous = 0;
  for (host::Action action; reader.next(&action);) {
    // Refresh numbers may repeat but not fall, and since previous starts at 0 a negative one
    // aborts too.
    if (action.refresh < previous || !well_formed(action)) std::abort();
    previous = action.refresh;
    refreshes.push_back(action.refresh);
    shoots = shoots || action.kind == host::ActionKind::shot;
  }
  // The reader also stops on an error, which a script that parsed must not produce.
  if (!reader.error().empty()) std::abort();
  // A shot writes wherever the script says, so only scripts without one
  // are played.
  if (shoots) return;
  kit::reset();
  host::ScriptPlayer player(parsed);
  // Only refreshes near an action are visited, so long gaps cost nothing. Two actions at 5 give
  // the calls 5, 6, 5, 6.
  for (int64_t refresh : refreshes) {
    player.on_refresh(refresh);
    player.on_refresh(refresh + 1);
  }
  kit::reset();
}

}  // namespace fuzz
