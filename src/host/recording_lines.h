// SPDX-License-Identifier: GPL-2.0-or-later
// The lines a recording adds to the script format, read and written here:
//
//   seed N                 the generator's seed
//   clock TICKS            the BIOS clock at time 0
//   adapter NAME           vga, ega, cga or none
//   args WORD...           the command line after the program's name
//   R@W key-down SCAN      a key went down in the held-key table (PC scan code)
//   R@W key-up SCAN
//   R@W keystroke KEY AUX  a keystroke for the BIOS buffer, by its two codes
//   R@W mouse DX DY        as in scripts
//   R@W button left|right down|up
//   R@W mouse-available on|off
//   R@W joystick on|off    joystick 1 connected or not
//   R@W joystick-buttons BITS
//   R@W joystick-axes X Y
//   R check HEX            the check value at the start of refresh R
//   R@W table contents BYTES | missing | unreadable | nothing
//                          a read of the high-score table's file
//   R@W table more BYTES   more bytes of the read before
//   R@W quit               as in scripts
//
// "R@W" (any action may have it) places the action in the W-th wait or poll
// of the run, counted from 1, once refresh R has begun there: the very place
// the program was given it. 0@0 is before the first wait. The setup lines
// describe the start of the run wherever they stand. Bytes and arguments are
// escaped, so that each is one word: every byte outside '!' to '~', and
// '\', is written \xHH.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/script_action.h"
#include "kit/clock.h"
#include "kit/host.h"

namespace host {

std::string escape(const std::string& bytes);
bool unescape(const std::string& word, std::string* bytes);

// Reading, for parse_script. `words` are the line's words.
bool is_setup_word(const std::string& word);
bool parse_setup_line(const std::vector<std::string>& words, RecordedSetup* setup, std::string* problem);
// Takes "@W" off the end of the refresh's word; false when W is no number.
bool split_position(std::string* word, std::optional<uint64_t>* wait);
bool is_recorded_verb(const std::string& verb);
// A table action begins a read or, with "more", adds to the last one.
bool parse_recorded_action(const std::vector<std::string>& words, Action* action, std::string* problem);

// Writing: whole lines, each ending in a line feed.
std::string setup_lines(const RecordedSetup& setup);
std::string position(const kit::Moment& moment);
// Empty for an input the kit does nothing with.
std::string input_line(const kit::Moment& moment, const kit::Input& input);
std::string check_line(int64_t refresh, uint64_t value);
std::string table_lines(const kit::Moment& moment, const TableRead& read);
std::string quit_line(const kit::Moment& moment);

}  // namespace host
