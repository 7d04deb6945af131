// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/strlib.h"
#include "core/strng.h"
#include "fuzz/entries.h"

namespace fuzz {
namespace {

// Runs a byte-coded list of string operations twice, on the string type and on std::string models,
// and aborts at the first difference. Bytes decodes the input, the pick functions turn it into
// lengths, numbers and texts, and mid_of and blanks express the expected results. Slot k and model
// k must hold the same text after each step, so a step that is left out must leave both untouched.
// Input that runs out reads as zeros, which lets a step already begun finish.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  int next16() { return next() | next() << 8; }
  int next32() { return static_cast<int>(static_cast<uint32_t>(next16()) | static_cast<uint32_t>(next16()) << 16); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Most lengths lie near the limit or near half of it, where sums and
// products of two strings cross it.
int pick_length(Bytes& in) {
  switch (in.next() % 5) {
    case 0:
      return in.next() % 64;
    case 1:
      return kLongestString - in.next();
    case 2:
      return kLongestString / 2 - 64 + in.next() % 128;
    case 3:
      return in.next16();
    default:
      // Gives 32765 to 32768; the last is one too long, and the callers drop it through fits.
      return kLongestString + 1 - in.next() % 4;
  }
}

// Positions and counts: small ones, ones around the length limit, and any
// 32-bit value.
int pick_number(Bytes& in) {
  switch (in.next() % 4) {
    case 0:
      return static_cast<int8_t>(in.next());
    case 1:
      // Gives 32639 to 32894, on both sides of the limit.
      return kLongestString - 128 + in.next();
    case 2:
      return static_cast<int16_t>(in.next16());
    default:
      return in.next32();
  }
}

// A text of n characters, none of them NUL.
std::string pick_text(Bytes& in, int n) {
  // Setting the lowest bit makes the byte odd and so never NUL; 0 becomes 1.
  const uint8_t a = static_cast<uint8_t>(in.next() | 1);
  const uint8_t b = static_cast<uint8_t>(in.next() | 1);
  std::string text(static_cast<size_t>(n), static_cast<char>(a));
  // A second character at every seventh place makes a text shifted by one differ from the
  // original, unless both characters are equal.
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>(b);
  return text;
}

// Takes long long so that callers can test a sum or product before it could overflow an int.
// Negative values pass.
bool fits(long long n) { return n <= kLongestString; }

// Positions count from 1 and both ends are included, after clamping to the text. With "abcdef", 0
// to 3 gives "abc", 5 to 99 gives "ef" and 4 to 2 gives an empty string.
std::string mid_of(const std::string& s, long long from, long long to) {
  from = std::max(from, 1LL);
  to = std::min(to, static_cast<long long>(s.size()));
  if (to < from) return std::string();
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

std::string blanks(long long n) { return std::string(static_cast<size_t>(std::max(n, 0LL)), ' '); }

// The length is compared first, which keeps the reads that follow within the wanted size. The NUL
// must stand right after the last character.
void check(const string& s, const std::string& want) {
  if (s.length < 0 || static_cast<size_t>(s.length) != want.size()) std::abort();
  if (s.text[s.length] != '\0' || std::memcmp(s.text, want.data(), want.size()) != 0) std::abort();
}

constexpr int kSlots = 4;

}  // namespace

void strng(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  string slot[kSlots];
  std::string model[kSlots];
  // The cap of 64 steps bounds the time, as one step may handle tens of thousands of characters.
  for (int steps = 0; steps < 64 && !in.empty(); ++steps) {
    const int op = in.next() % 16;
    string& s = slot[in.next() % kSlots];
    std::string& m = model[&s - slot];
    const int other = in.next() % kSlots;
    // This may be the same slot as s, so operations are also tried with one string as both source
    // and target.
    const string& t = slot[other];
    const std::string& tm = model[other];
    // Results that would not fit end the program, as the ordinary tests
    // show; here every other result must follow the rules exactly.
    switch (op) {
      case 0: {
        const int n = pick_length(in);
        if (!fits(n)) break;
        const std::string text = pick_text(in, n);
        s = string(text.c_str());
        m = text;
        break;
      }
      case 1: {
        const int n = pick_length(in);
        if (!fits(n)) break;
        const std::string text = pick_text(in, n);
        s = text.c_str();
        m = text;
        break;
      }
      case 2:
        s = t;
        m = tm;
        break;
      case 3:
        if (!fits(static_cast<long long>(m.size()) + tm.size())) break;
        m = m + tm;
        s = s + t;
        break;
      case 4:
        if (!fits(static_cast<long long>(m.size()) + tm.size())) break;
        m = tm + m;
        s = t.text + s;
        break;
      case 5:
        if (!fits(static_cast<long long>(m.size()) + tm.size())) break;
        m = m + tm;
        s = s + t.text;
        break;
      case 6: {
        const int n = pick_number(in);
        // Cuts n characters from the end: "abcdef" less 2 keeps 1 to 4, "abcd". A negative n asks
        // for an end past the text and keeps all of it.
        m = mid_of(m, 1, static_cast<long long>(m.size()) - n);
        s = s - n;
        break;
      }
      case 7: {
        const int from = pick_number(in);
        const int to = pick_number(in);
        m = mid_of(tm, from, to);
        s = mid(t, from, to);
        break;
      }
      case 8: {
        const int n = pick_number(in);
        if (!fits(n)) break;
        m = blanks(n);
        s = space(n);
        break;
      }
      case 9: {
        const int n = pick_number(in);
        if (n <= 0) {
          m.clear();
        } else {
          if (!fits(static_cast<long long>(tm.size()) * n)) break;
          std::string r;
          // Built apart from m, because tm may be the same string and would grow while being
          // appended. An empty tm ends the loop at once, since n may then be in the billions and
          // still fit.
          for (int k = 0; k < n && !tm.empty(); ++k) r += tm;
          m = r;
        }
        s = replicate(t, n);
        break;
      }
      case 10: {
        const int n = pick_number(in);
        m = n <= 0 ? std::string() : mid_of(tm, 1, n);
        s = left(t, n);
        break;
      }
      case 11: {
        const int n = pick_number(in);
        const long long size = static_cast<long long>(tm.size());
        // For "abcdef" and 2 this takes 5 to 6, "ef"; for 10 the start of -3 is clamped to 1 and
        // the whole text stays.
        m = n <= 0 ? std::string() : mid_of(tm, size - n + 1, size);
        s = right(t, n);
        break;
      }
      case 12: {
        const int n = pick_number(in);
        const long long pad = static_cast<long long>(n) - static_cast<long long>(tm.size());
        if (!fits(pad) || !fits(static_cast<long long>(tm.size()) + std::max(pad, 0LL))) break;
        // Blanks go in front, then the first n characters stay: "abc" to 5 gives two blanks and
        // "abc", while to 2 the pad is -1, no blanks are added and "ab" remains.
        m = n <= 0 ? std::string() : mid_of(blanks(pad) + tm, 1, n);
        s = padl(t, n);
        break;
      }
      case 13: {
        const int n = pick_number(in);
        const long long pad = static_cast<long long>(n) - static_cast<long long>(tm.size());
        if (!fits(pad) || !fits(static_cast<long long>(tm.size()) + std::max(pad, 0LL))) break;
        const std::string padded = tm + blanks(pad);
        const long long size = static_cast<long long>(padded.size());
        // Keeps the last n characters, unlike the case above: "abc" to 2 gives "bc".
        m = n <= 0 ? std::string() : mid_of(padded, size - n + 1, size);
        s = padr(t, n);
        break;
      }
      case 14: {
        std::string r = tm;
        for (char& c : r) {
          // Only a to z change; bytes outside ASCII must come through as they are.
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        m = r;
        s = upper(t);
        break;
      }
      default:
        m = std::string(tm.rbegin(), tm.rend());
        s = charmirr(t);
        break;
    }
    // All slots are checked, not just the target, so an operation that alters its source or
    // another string is caught in the same step.
    for (int k = 0; k < kSlots; ++k) check(slot[k], model[k]);
    if (len(s) != static_cast<int>(m.size())) std::abort();
  }
}

}  // namespace fuzz
