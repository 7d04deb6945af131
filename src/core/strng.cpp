// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/strng.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

[[noreturn]] void allocation_error() {
  std::printf("string allocation error\n");
  std::exit(1);
}

// The length field holds 16 bits. A text longer than that could never be
// described by it, so building one fails like an exhausted free store rather
// than wrapping the length and writing past the buffer.
int16_t fitting(long long n) {
  if (n > kLongestString) allocation_error();
  return static_cast<int16_t>(n < 0 ? 0 : n);
}

}  // namespace

char* allocstring(int n) {
  if (n > kLongestString) allocation_error();
  void* block = std::malloc(static_cast<size_t>(n) + 1);
  if (block == nullptr) allocation_error();
  return static_cast<char*>(block);
}

// Lengths are taken from the length fields and texts copied by the NUL rules;
// the closing NUL is set at the new length so the invariant holds even for a
// buffer whose text was written directly and ends earlier.
static string joined(const char* a, long long alen, const char* b, long long blen) {
  string r(fitting(alen + blen));
  std::strcpy(r.text, a);
  std::strcat(r.text, b);
  r.text[r.length] = '\0';
  return r;
}

string::string(const char* s) : length(fitting(static_cast<long long>(std::strlen(s)))) {
  text = allocstring(length);
  std::memcpy(text, s, static_cast<size_t>(length) + 1);
}

string::string(int n) : length(fitting(n)) {
  text = allocstring(length);
  text[length] = '\0';
}

string::string(const string& s) : length(s.length) {
  text = allocstring(length);
  std::strcpy(text, s.text);
  text[length] = '\0';
}

string::~string() { std::free(text); }

string& string::operator=(const string& s) {
  if (this == &s) return *this;
  if (s.length > length) {
    char* bigger = allocstring(s.length);
    std::free(text);
    text = bigger;
  }
  std::strcpy(text, s.text);
  length = s.length;
  text[length] = '\0';
  return *this;
}

string& string::operator=(const char* s) {
  const int16_t n = fitting(static_cast<long long>(std::strlen(s)));
  // The source may lie inside this very buffer, so it is copied before the
  // old buffer goes.
  if (n > length) {
    char* bigger = allocstring(n);
    std::memcpy(bigger, s, static_cast<size_t>(n) + 1);
    std::free(text);
    text = bigger;
  } else {
    std::memmove(text, s, static_cast<size_t>(n) + 1);
  }
  length = n;
  return *this;
}

string string::operator+(const string& b) const {
  return joined(text, length, b.text, b.length);
}

string string::operator+(const char* b) const {
  return joined(text, length, b, static_cast<long long>(std::strlen(b)));
}

string string::operator-(int n) const {
  const long long keep = static_cast<long long>(length) - n;
  return mid(*this, 1, keep < 0 ? 0 : keep > length ? length : static_cast<int>(keep));
}

string operator+(const char* a, const string& b) {
  return joined(a, static_cast<long long>(std::strlen(a)), b.text, b.length);
}

std::ostream& operator<<(std::ostream& os, const string& s) { return os << s.text; }

int len(const string& s) { return s.length; }

string space(int n) {
  string r(n);
  std::memset(r.text, ' ', static_cast<size_t>(r.length));
  return r;
}

string mid(const string& s, int from, int to) {
  if (from < 1) from = 1;
  if (to > s.length) to = s.length;
  if (to < from) return string();
  string r(to - from + 1);
  if (r.length > 0) std::memcpy(r.text, s.text + from - 1, static_cast<size_t>(r.length));
  r.text[r.length] = '\0';
  return r;
}
