// SPDX-License-Identifier: GPL-2.0-or-later
// The game's own text type: an owned NUL-terminated buffer with a 16-bit
// length and value semantics. It is a global class named string; it never
// meets std::string because nothing here imports namespace std.
#pragma once

#include <cstdint>
#include <iosfwd>

// The longest text a string can hold. An operation whose result would be
// longer ends the program as an exhausted free store does.
constexpr int kLongestString = INT16_MAX;

class string {
 public:
  // Characters followed by one NUL; never null. The buffer may be longer
  // than length + 1 after a shorter text was assigned into it.
  char* text;
  int16_t length;

  string(const char* s = "");
  // n characters for the caller to fill; negative n counts as 0.
  explicit string(int n);
  string(const string& s);
  ~string();

  string& operator=(const string& s);
  string& operator=(const char* s);
  string operator+(const string& b) const;
  string operator+(const char* b) const;
  // The first length - n characters; empty when n >= length.
  string operator-(int n) const;
};

// A new buffer of n + 1 bytes; ends the program with status 1 when the free
// store is exhausted or n is longer than kLongestString, so it never returns
// null.
char* allocstring(int n);

string operator+(const char* a, const string& b);
std::ostream& operator<<(std::ostream& os, const string& s);

int len(const string& s);
// n blanks; n <= 0 gives the empty string.
string space(int n);
// The characters at the 1-based positions from to to, inclusive. Positions
// outside the text are clamped to it.
string mid(const string& s, int from, int to);
