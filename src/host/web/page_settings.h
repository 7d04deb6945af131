// SPDX-License-Identifier: GPL-2.0-or-later
// How a run in the browser is set up: from the page address's parameters
// instead of the environment. `seed`, `clock`, `adapter`, `mouse`, `audio`,
// `scale` and `present` take the values of the VORTELIX_ variables of those
// names; a page always shows a window and reads no script and writes no
// log files. `hold=R1,R2,...` makes the page run the emulated timeline of a
// headless run and stop at those refreshes (see host/web/web_host.h).
// `record=on` records the game into the browser's storage as
// kPageRecording, and `play=on` plays that recording back, watched as any
// recording given to the page is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/settings.h"

namespace host {

// The one recording a page keeps, in its working directory and storage.
constexpr const char* kPageRecording = "game.rec";
// A recording given to the page to watch (host/web/web_share.js).
constexpr const char* kWatchedRecording = "watched.vxrec";

struct PageSettings {
  // A recording made is settings.record, one played settings.script.
  Settings settings;
  // Rising; empty: the page follows the real clock.
  std::vector<int64_t> holds;
};

// The value of a page parameter, or null when the address has none.
using ParameterLookup = std::function<const char*(const char* name)>;

// On a bad value, returns false with a message naming the parameter and the
// values it takes.
bool parse_page_settings(const ParameterLookup& parameter, PageSettings* out, std::string* error);

}  // namespace host
