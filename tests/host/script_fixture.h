// SPDX-License-Identifier: GPL-2.0-or-later
// A script parsed from text, and everything a player would read from it.
#pragma once

#include <string>
#include <vector>

#include "host/script.h"
#include "host/script_readers.h"

namespace script_fixture {

inline bool parse(const std::string& text, host::Script* out, std::string* error,
                  host::ScriptMode mode = host::ScriptMode::full) {
  return host::parse_script(text, out, error, mode);
}

inline std::vector<host::Action> actions_of(const host::Script& script) {
  std::vector<host::Action> actions;
  host::ActionReader reader(script);
  for (host::Action a; reader.next(&a);) actions.push_back(a);
  return actions;
}

inline std::vector<host::TableRead> tables_of(const host::Script& script) {
  std::vector<host::TableRead> reads;
  host::TableReadReader reader(script);
  for (host::TableRead r; reader.next(&r);) reads.push_back(r);
  return reads;
}

}  // namespace script_fixture
