// SPDX-License-Identifier: GPL-2.0-or-later
// Text functions over string: repeating, cutting, trimming, widening,
// changing case, numbers to fixed-width text and back. Positions are 1-based.
#pragma once

#include <cstdint>

#include "core/strng.h"

// len(s) * n must stay below 32768.
string replicate(const string& s, int n);
string charmirr(const string& s);
string left(const string& s, int n);
string right(const string& s, int n);
// The decimal text of v fitted to width: width <= 0 leaves it as it is, a
// text too long for the field becomes width asterisks, a shorter one gets
// fill characters in front (also in front of a minus sign).
// This overload formats v as a 16-bit value. int32_t is int here, so a
// 32-bit score must be passed as long to reach the overload below.
string str(int v, int width = 0, char fill = ' ');
// The same for a 32-bit signed value.
string str(long v, int width = 0, char fill = ' ');
// The number at the start of the text, read as atol reads it.
int32_t val(const string& s);
string ltrim(const string& s);
string rtrim(const string& s);
string trim(const string& s);
// Right-aligned in a field of n; a longer text keeps its first n characters.
string padl(const string& s, int n);
// Left-aligned in a field of n; a longer text keeps its last n characters.
string padr(const string& s, int n);
string upper(const string& s);
string lower(const string& s);
// The position of the first c, or 0; the NUL is found at len(s) + 1.
int at(const string& s, char c);
