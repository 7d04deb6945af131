// SPDX-License-Identifier: GPL-2.0-or-later
// The bodies of the fuzz targets, shared by the libFuzzer programs and by
// the ordinary tests that replay the committed corpora. Each takes any bytes,
// hands them to one reader of outside input, and aborts when the reader
// breaks a promise about its result; the sanitizers catch everything else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Pixel-run pictures. The first bytes choose the video mode, the cursor, the
// row width and a split point; the rest are the runs. They are shown with
// fg_dispfile from a file, and painted straight onto a buffer of exactly one
// page's size in two pieces cut at the split point: both must agree.
void picture(const uint8_t* data, size_t size);

// "brick4.dat": the four effect records read one after another, each checked
// against the bytes it came from, then played and heard.
void sounds(const uint8_t* data, size_t size);

// "scores.dat": the table loaded from the bytes must hold names of at most
// 20 characters, each ended by a NUL, and its scores best first.
void hiscores(const uint8_t* data, size_t size);

// A tune in the music notation (up to a NUL byte): its steps, and fg_music
// on the emulated timeline, which must return at the tune's end.
void music(const uint8_t* data, size_t size);

// A script for VORTELIX_SCRIPT: parsed, checked against its format, and its
// actions other than shots played into the kit's keyboard and mouse.
void script(const uint8_t* data, size_t size);

// The string type: a run of operations (building, assigning, joining,
// cutting, padding, repeating) on a few strings with lengths mostly near the
// 32767-character limit, each result checked against the same rules worked
// on standard strings. Results that would not fit are left out: they end the
// program.
void strng(const uint8_t* data, size_t size);

}  // namespace fuzz
