// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/strng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

// Tests the string class, which keeps a NUL-terminated buffer, text, beside a 16-bit length. The
// copy and assignment tests compare the address of text to tell whether a buffer was shared,
// reused or replaced; later ones cover joining, slicing and buffers written from outside. The last
// go up to the limit of 32767 characters and past it, where the process must end with exit code 1
// instead of storing a wrapped length.
TEST(String, EmptyConstructions) {
  for (int n : {-3, 0}) {
    string s(n);
    EXPECT_EQ(s.length, 0) << n;
    EXPECT_EQ(s.text[0], '\0') << n;
  }
  string d;
  EXPECT_EQ(d.length, 0);
  EXPECT_STREQ(d.text, "");
  string sized(4);
  EXPECT_EQ(sized.length, 4);
  EXPECT_EQ(sized.text[4], '\0');
}

TEST(String, CopiesAreDeep) {
  string a("abc");
  string b(a);
  EXPECT_NE(a.text, b.text);
  b.text[0] = 'x';
  EXPECT_STREQ(a.text, "abc");
  string c("zz");
  c = a;
  EXPECT_NE(c.text, a.text);
  EXPECT_STREQ(c.text, "abc");
  EXPECT_EQ(c.length, 3);
}

TEST(String, AssignmentReusesABufferThatIsLongEnough) {
  string s("hello");
  char* buffer = s.text;
  s = "ab";
  EXPECT_EQ(s.text, buffer);
  EXPECT_EQ(s.length, 2);
  EXPECT_STREQ(s.text, "ab");
  // Reuse is decided by the length alone, not by the five bytes still there.
  s = "abcde";
  // An assignment that freed the old buffer before allocating the new one could get the same
  // address back and fail here.
  EXPECT_NE(s.text, buffer);
  s = "hello world";
  EXPECT_EQ(s.length, 11);
  EXPECT_STREQ(s.text, "hello world");
  string shorter("xy");
  s = shorter;
  EXPECT_EQ(s.length, 2);
  EXPECT_STREQ(s.text, "xy");
}

TEST(String, SelfAssignmentChangesNothing) {
  string s("abc");
  char* buffer = s.text;
  string& same = s;
  s = same;
  EXPECT_EQ(s.text, buffer);
  EXPECT_STREQ(s.text, "abc");
  // The source lies inside the buffer being assigned to. Its 2 characters fit the length of 3, so
  // by the reuse rule the copy overlaps itself and has to allow for that.
  s = s.text + 1;
  EXPECT_STREQ(s.text, "bc");
  EXPECT_EQ(s.length, 2);
}

TEST(String, Concatenation) {
  string ab("ab"), empty, cd("cd");
  string r = ab + cd;
  EXPECT_STREQ(r.text, "abcd");
  EXPECT_EQ(r.length, 4);
  EXPECT_STREQ((ab + "xyz").text, "abxyz");
  EXPECT_STREQ(("Player #" + cd).text, "Player #cd");
  EXPECT_EQ(("Player #" + cd).length, 10);
  for (const string& x : {ab + empty, empty + ab, ab + "", "" + ab}) {
    EXPECT_STREQ(x.text, "ab");
    EXPECT_EQ(x.length, 2);
  }
  EXPECT_STREQ(ab.text, "ab");
}

TEST(String, Mid) {
  string s("abcdef");
  struct Case { int from, to; const char* want; };
  // Both ends count from 1 and are included, so 2..4 is bcd. Ends outside the text are pulled in:
  // 0..2 starts at 1, and 5..9 stops at 6.
  for (Case c : {Case{2, 4, "bcd"}, {4, 3, ""}, {1, 6, "abcdef"}, {6, 6, "f"},
                 {0, 2, "ab"}, {5, 9, "ef"}, {8, 9, ""}}) {
    string r = mid(s, c.from, c.to);
    EXPECT_STREQ(r.text, c.want) << c.from << ".." << c.to;
    EXPECT_EQ(r.length, static_cast<int16_t>(std::strlen(c.want)));
  }
}

TEST(String, SubtractingDropsCharactersFromTheEnd) {
  string s("abc");
  struct Case { int n; const char* want; };
  for (Case c : {Case{1, "ab"}, {3, ""}, {5, ""}, {0, "abc"}}) {
    string r = s - c.n;
    EXPECT_STREQ(r.text, c.want) << c.n;
    EXPECT_EQ(r.length, static_cast<int16_t>(std::strlen(c.want)));
  }
}

TEST(String, Space) {
  EXPECT_EQ(space(0).length, 0);
  EXPECT_EQ(space(-1).length, 0);
  EXPECT_STREQ(space(-1).text, "");
  EXPECT_STREQ(space(3).text, "   ");
  EXPECT_EQ(len(space(3)), 3);
}

TEST(String, StreamsItsCharactersOnly) {
  std::ostringstream os;
  os << string("ab") << '|';
  EXPECT_EQ(os.str(), "ab|");
}

// The name entry writes into a space(21) buffer directly; copies and joins
// end at the text's NUL and keep a NUL at the length.
TEST(String, ABufferWrittenDirectlyEndsAtItsNul) {
  // strcpy changes the characters but not the length, which stays 21 while the text ends after 3.
  // The checks below do not fix the length of a copy or join, only that a NUL stands at it.
  string name = space(21);
  std::strcpy(name.text, "Bob");
  string copy(name);
  EXPECT_STREQ(copy.text, "Bob");
  EXPECT_EQ(copy.text[copy.length], '\0');
  string joined = name + "!";
  EXPECT_STREQ(joined.text, "Bob!");
  EXPECT_EQ(joined.text[joined.length], '\0');
}

// 32767 characters is the longest text the 16-bit length describes.
TEST(String, TextsUpToTheLongestFit) {
  const std::string longest(32767, 'x');
  string made(longest.c_str());
  EXPECT_EQ(made.length, 32767);
  EXPECT_EQ(made.text[32767], '\0');
  string joined = string(std::string(32766, 'x').c_str()) + "y";
  EXPECT_EQ(joined.length, 32767);
  EXPECT_EQ(joined.text[32766], 'y');
  EXPECT_EQ(space(32767).length, 32767);
  string assigned("ab");
  assigned = longest.c_str();
  EXPECT_EQ(assigned.length, 32767);
  // A negative count takes nothing off; it must not lengthen the text past the limit.
  EXPECT_EQ((made - (-5)).length, 32767);
  EXPECT_EQ(mid(made, -100000, 100000).length, 32767);
  // The end is the lowest int, so working out to - from before comparing the two would overflow.
  EXPECT_EQ(mid(made, 5, -2147483647 - 1).length, 0);
}

// One operation that asks for too much. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores; build is a plain function pointer, so its
// lambda cannot capture.
struct TooLong {
  const char* name;
  void (*build)();
};

class StringTooLong : public ::testing::TestWithParam<TooLong> {};

// Nothing that would need a longer length wraps it: the program ends as when
// the free store is exhausted.
TEST_P(StringTooLong, EndsWithTheAllocationError) {
  // Each operation runs in a child process, and one that returns reaches exit(0), which fails the
  // test.
  EXPECT_EXIT(
      {
        GetParam().build();
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

// At namespace scope, the lambdas below can use it without a capture; they run only inside the
// tests, when it is already constructed.
const std::string kLongest(32767, 'x');

// The sizes are chosen by what they would wrap to in 16 bits: 32768 to -32768, 65541 to a
// harmless-looking 5, 65536 to 0. The three joins add one character to the longest text.
INSTANTIATE_TEST_SUITE_P(
    Operations, StringTooLong,
    ::testing::Values(TooLong{"from_text", [] { string s(std::string(32768, 'x').c_str()); }},
                      TooLong{"from_65541_characters", [] { string s(std::string(65541, 'x').c_str()); }},
                      TooLong{"sized", [] { string s(32768); }},
                      TooLong{"space", [] { space(65536); }},
                      TooLong{"allocstring", [] { std::free(allocstring(32768)); }},
                      TooLong{"assigned_text", [] {
                                // 65535 would wrap to -1, which looks shorter than the 2
                                // characters held, so a wrapped length would pass the reuse check
                                // and the copy would overrun the buffer.
                                string s("ab");
                                s = std::string(65535, 'x').c_str();
                              }},
                      TooLong{"string_plus_string", [] { string(kLongest.c_str()) + string("y"); }},
                      TooLong{"string_plus_text", [] { string(kLongest.c_str()) + "y"; }},
                      TooLong{"text_plus_string", [] { "y" + string(kLongest.c_str()); }}),
    [](const ::testing::TestParamInfo<TooLong>& info) { return std::string(info.param.name); });
