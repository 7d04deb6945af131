// SPDX-License-Identifier: GPL-2.0-or-later
// Timed input for a run: a script file with one action a line, played at the
// emulated refreshes it names.
//
//   # comment
//   R key NAME        down at R, typed once, up at R + 1
//   R down NAME       down (typed once, like a real key press)
//   R up NAME
//   R type TEXT       each character typed into the BIOS buffer, which holds
//                     15; TEXT is the rest of the line after one blank
//   R mouse DX DY     relative motion
//   R button left|right down|up
//   R shot FILE.png   the shown picture as a 320 x 200 RGB PNG
//   R quit            ends the program through its normal exit path
//
// R is a non-negative whole number, never smaller than the one of the line
// before; actions of one refresh happen in file order. A line holds at most
// kLongestLine characters before its line break.
//
// A recording (host/recording_lines.h) adds lines of its own: the run's
// setup, the input the kit was given at the very wait it was given in
// ("R@W"), check values and the table's reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/script_action.h"
#include "host/script_text.h"

namespace host {

constexpr size_t kLongestLine = 4096;

enum class LineKind { nothing, setup, action };

// Reads one line; `previous` is the refresh of the action before, and
// becomes this one's. On a bad line, returns false with the problem; text
// of the line it quotes has its control, non-ASCII and backslash bytes as
// \xHH.
bool parse_line(std::string line, ScriptMode mode, int64_t* previous, RecordedSetup* setup, LineKind* kind,
                Action* action, std::string* problem);

// The problem prefixed with "line N: ", N the number of the line just read.
std::string numbered(const ScriptLines& lines, const std::string& problem);

}  // namespace host
