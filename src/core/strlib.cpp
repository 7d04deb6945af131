// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/strlib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

string replicate(const string& s, int n) {
  if (n <= 0) return string();
  // A product too long for a string ends the program in its constructor
  // instead of wrapping to some shorter length.
  const long long count = static_cast<long long>(len(s)) * n;
  // Clamping at 32768 keeps the cast within int, yet stays one above what the constructor accepts.
  string r(static_cast<int>(std::min<long long>(count, kLongestString + 1LL)));
  // An empty s gives an empty r, so the modulo by zero is never reached. For "ab" repeated 3
  // times, i = 5 reads index 5 % 2 = 1, the b.
  for (int i = 0; i < len(r); ++i) r.text[i] = s.text[i % len(s)];
  return r;
}

string charmirr(const string& s) {
  string r(len(s));
  for (int i = 0; i < len(s); ++i) r.text[len(s) - 1 - i] = s.text[i];
  return r;
}

string left(const string& s, int n) {
  if (n <= 0) return string();
  return mid(s, 1, n);
}

string right(const string& s, int n) {
  if (n <= 0) return string();
  return mid(s, len(s) - n + 1, len(s));
}

static string fitted(const char* digits, int width, char fill) {
  string text(digits);
  if (width <= 0) return text;
  // str(12345, 3) gives ***, while str(-5, 4, '0') goes on to the padding below and gives 00-5.
  if (len(text) > width) return replicate(string("*"), width);
  char f[2] = {fill, '\0'};
  return replicate(string(f), width - len(text)) + text;
}

string str(int v, int width, char fill) {
  // The 16-bit cast bounds the text: -32768 takes 6 characters and a NUL. It also wraps larger
  // values, so 40000 prints as -25536.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(static_cast<int16_t>(v)));
  return fitted(digits, width, fill);
}

string str(long v, int width, char fill) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(static_cast<int32_t>(v)));
  return fitted(digits, width, fill);
}

int32_t val(const string& s) {
  return static_cast<int32_t>(std::strtol(s.text, nullptr, 10));
}

// The six white-space characters of the C locale, and nothing above 127.
static bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

string ltrim(const string& s) {
  int count = 0;
  while (count < len(s) && blank(s.text[count])) ++count;
  // In a text of nothing but blanks count reaches len(s), and right returns the empty string for 0
  // characters.
  return right(s, len(s) - count);
}

string rtrim(const string& s) {
  int count = 0;
  while (count < len(s) && blank(s.text[len(s) - 1 - count])) ++count;
  return left(s, len(s) - count);
}

string trim(const string& s) { return ltrim(rtrim(s)); }

// A field of no width is empty whatever the text; saying so first keeps
// n - len(s) from overflowing for the most negative widths.
string padl(const string& s, int n) {
  if (n <= 0) return string();
  return left(space(n - len(s)) + s, n);
}

string padr(const string& s, int n) {
  if (n <= 0) return string();
  return right(s + space(n - len(s)), n);
}

string upper(const string& s) {
  string r(s);
  for (int i = 0; i < len(r); ++i) {
    if (r.text[i] >= 'a' && r.text[i] <= 'z') r.text[i] = static_cast<char>(r.text[i] - 'a' + 'A');
  }
  return r;
}

string lower(const string& s) {
  string r(s);
  for (int i = 0; i < len(r); ++i) {
    if (r.text[i] >= 'A' && r.text[i] <= 'Z') r.text[i] = static_cast<char>(r.text[i] - 'A' + 'a');
  }
  return r;
}

int at(const string& s, char c) {
  const char* found = std::strchr(s.text, c);
  return found == nullptr ? 0 : static_cast<int>(found - s.text) + 1;
}
