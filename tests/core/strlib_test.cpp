// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/strlib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Checks the helpers that work on the global string class: numbers to text and back, slices,
// trimming, padding, repetition, search, reversal and letter case. Text results go through
// ExpectText, which compares the characters up to the NUL and then the stored 16-bit length, since
// a wrong length would not show in the characters. The wanted length comes from strlen, so an
// expected text cannot hold a NUL.
void ExpectText(const string& s, const char* want) {
  EXPECT_STREQ(s.text, want);
  EXPECT_EQ(s.length, static_cast<int16_t>(std::strlen(want))) << want;
}

}  // namespace

TEST(Strlib, Str16) {
  struct Case { int v, width; char fill; const char* want; };
  // A number too long for a positive width becomes that many stars; a width of 0 or less neither
  // pads nor cuts. The fill goes before the sign, as in 00-5. This overload keeps 16 bits: 40000 -
  // 65536 is -25536.
  for (Case c : {Case{7, 3, '0', "007"}, {123, 3, '0', "123"}, {1234, 3, '0', "***"},
                 {-5, 4, '0', "00-5"}, {-5, 0, ' ', "-5"}, {0, 0, ' ', "0"},
                 {3, 2, ' ', " 3"}, {12, -1, ' ', "12"}, {-32768, 0, ' ', "-32768"},
                 {40000, 0, ' ', "-25536"}}) {
    SCOPED_TRACE(c.v);
    ExpectText(str(c.v, c.width, c.fill), c.want);
  }
  ExpectText(str(42), "42");
}

TEST(Strlib, Str32) {
  struct Case { long v; int width; char fill; const char* want; };
  for (Case c : {Case{99990L, 5, '0', "99990"}, {123456L, 5, '0', "*****"},
                 {1230L, 5, '0', "01230"}, {0L, 5, '0', "00000"},
                 {-2147483647L - 1, 0, ' ', "-2147483648"}, {70000L, 0, ' ', "70000"}}) {
    SCOPED_TRACE(c.v);
    ExpectText(str(c.v, c.width, c.fill), c.want);
  }
}

TEST(Strlib, Val) {
  struct Case { const char* text; int32_t want; };
  // Leading white space and a sign are accepted, then digits up to the first other character. Text
  // that does not start with a number gives 0, the same as a real 0.
  for (Case c : {Case{"  -12x", -12}, {"x12", 0}, {"01230", 1230}, {"", 0},
                 {"+7", 7}, {"\t 99990Bob", 99990}}) {
    EXPECT_EQ(val(string(c.text)), c.want) << c.text;
  }
}

TEST(Strlib, LeftAndRight) {
  string s("abcdef");
  ExpectText(left(s, 2), "ab");
  ExpectText(left(s, 0), "");
  ExpectText(left(s, -1), "");
  ExpectText(right(s, 2), "ef");
  ExpectText(right(s, 6), "abcdef");
  ExpectText(right(s, 0), "");
  ExpectText(right(s, -2), "");
}

TEST(Strlib, Trimming) {
  ExpectText(ltrim(string("   ")), "");
  ExpectText(rtrim(string("   ")), "");
  ExpectText(trim(string("   ")), "");
  ExpectText(trim(string(" \t a b \r\n\v\f")), "a b");
  ExpectText(ltrim(string(" \tab ")), "ab ");
  ExpectText(rtrim(string(" ab \t")), " ab");
  // Characters above 127 are never white space.
  ExpectText(trim(string("\xA0x\xA0")), "\xA0x\xA0");
}

TEST(Strlib, Padding) {
  string abc("abc"), abcdef("abcdef");
  ExpectText(padl(abc, 5), "  abc");
  ExpectText(padl(abcdef, 4), "abcd");
  ExpectText(padr(abc, 5), "abc  ");
  // The two cut opposite ends: padl keeps the first 4 characters, padr the last 4.
  ExpectText(padr(abcdef, 4), "cdef");
  string same = padl(abc, 3);
  EXPECT_NE(same.text, abc.text);
  ExpectText(same, "abc");
  ExpectText(padr(abc, 3), "abc");
}

TEST(Strlib, Replicate) {
  string ab("ab");
  ExpectText(replicate(ab, 3), "ababab");
  ExpectText(replicate(ab, 0), "");
  ExpectText(replicate(ab, -2), "");
  ExpectText(replicate(string(), 4), "");
  EXPECT_EQ(len(replicate(ab, 16383)), 32766);
}

// A product that does not fit the length, even one that would wrap back to
// a small number, ends as an exhausted free store does.
TEST(Strlib, ReplicateTooLongEndsWithTheAllocationError) {
  // With two characters each time, 16384 makes 32768, one past the longest length; 32768 makes
  // 65536, which is 0 in 16 bits; 1 << 30 makes 2^31, too much for an int.
  for (int n : {16384, 32768, 1 << 30}) {
    // The block runs in a child process; should replicate return, exit(0) gives the wrong code and
    // the test fails.
    EXPECT_EXIT(
        {
          replicate(string("ab"), n);
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), "")
        << n;
  }
}

TEST(Strlib, At) {
  string abc("abc");
  EXPECT_EQ(at(abc, 'c'), 3);
  EXPECT_EQ(at(abc, 'a'), 1);
  EXPECT_EQ(at(abc, 'z'), 0);
  // Positions count from 1, and the search includes the terminating NUL, found at length + 1.
  EXPECT_EQ(at(abc, '\0'), 4);
}

TEST(Strlib, Charmirr) {
  ExpectText(charmirr(string("abc")), "cba");
  ExpectText(charmirr(string()), "");
}

// The letters at both ends of each range, and the characters beside them.
TEST(Strlib, CaseChangesOnlyTheTwentySixLetters) {
  string mixed("`azZA@[{9-\xE4q\xC4");
  ExpectText(upper(mixed), "`AZZA@[{9-\xE4Q\xC4");
  ExpectText(lower(mixed), "`azza@[{9-\xE4q\xC4");
  ExpectText(mixed, "`azZA@[{9-\xE4q\xC4");
}
