#include "core/strng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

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
  string name = space(21);
  std::strcpy(name.text, "Bob");
  string copy(name);
  EXPECT_STREQ(copy.text, "Bob");
  EXPECT_EQ(copy.text[copy.length], '\0');
  string joined = name + "!";
  EXPECT_STREQ(joined.text, "Bob!");
  EXPECT_EQ(joined.text[joined.length], '\0');
}
