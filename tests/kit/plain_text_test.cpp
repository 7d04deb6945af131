// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that text comes out with every byte outside printable ASCII written as \x and two hex
// digits.
struct Case {
  std::string text;
  std::string shown;
};

TEST(PlainText, ShowsOnlyPrintableAsciiAsItIs) {
  // The backslash is escaped too, so a shown \x always marks an escape. The string with a zero
  // byte needs its length given, or it would end at "a".
  const Case cases[] = {
      {"scores.dat", "scores.dat"},
      {" ~!", " ~!"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1b[2J\r\n\t", "\\x1b[2J\\x0d\\x0a\\x09"},
      {"\x1f\x7f", "\\x1f\\x7f"},
      {"back\\slash", "back\\x5cslash"},
      {"caf\xc3\xa9\xff", "caf\\xc3\\xa9\\xff"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::plain_text(c.text), c.shown) << c.shown;
}

}  // namespace
