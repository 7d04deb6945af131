/*
 * Parses the input as a script and holds the result to its rules. A rejected script must come with
 * an error that starts with "line "; an accepted one must have well-formed actions in refresh
 * order. What remains without the shots then goes to a player, stepped through the refresh
 * numbers.
 */
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/entries.h"
#include "host/script.h"
#include "kit/host.h"

namespace fuzz {
namespace {

bool printable(const std::string& text) {
  // Where char is signed, bytes from 128 up are negative and fail the first test.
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
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  host::Script parsed;
  std::string error;
  if (!host::parse_script(in, &parsed, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return;
  }
  // Starting at 0 also rules out a negative refresh; equal numbers may follow each other.
  int64_t previous = 0;
  for (const host::Action& action : parsed.actions) {
    if (action.refresh < previous || !well_formed(action)) std::abort();
    previous = action.refresh;
  }

  // A shot writes wherever the script says, so only the input is played.
  host::Script played;
  std::copy_if(parsed.actions.begin(), parsed.actions.end(), std::back_inserter(played.actions),
               [](const host::Action& a) { return a.kind != host::ActionKind::shot; });
  kit::reset();
  host::ScriptPlayer player(std::move(played));
  // Shots still supply their refresh numbers here; two actions at 5 make the calls 5, 6, 5, 6.
  for (const host::Action& action : parsed.actions) {
    player.on_refresh(action.refresh);
    player.on_refresh(action.refresh + 1);
  }
  kit::reset();
}

}  // namespace fuzz
