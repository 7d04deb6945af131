// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/font.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the shapes of the built-in font by looking at glyph rows as bit masks, the leftmost
// column in the highest bit. Printable characters must be distinct, keep their side columns empty
// and, descenders aside, leave the last row free, so that neighbouring text does not touch.
constexpr uint8_t kMargins = 0x80 | 0x02 | 0x01;  // columns 0, 6 and 7

bool blank(const kit::font::Glyph& g) {
  for (uint8_t row : g) {
    if (row != 0) return false;
  }
  return true;
}

TEST(Font, PrintableCharactersAreDistinctAndKeepTheirMargins) {
  std::set<kit::font::Glyph> seen;
  EXPECT_TRUE(blank(kit::font::glyph(' ')));
  for (int c = 33; c <= 126; ++c) {
    // The insert fails when an equal glyph is already in the set, which catches two characters
    // drawn alike.
    const kit::font::Glyph& g = kit::font::glyph(static_cast<unsigned char>(c));
    EXPECT_FALSE(blank(g)) << static_cast<char>(c);
    EXPECT_TRUE(seen.insert(g).second) << static_cast<char>(c) << " looks like another character";
    for (uint8_t row : g) EXPECT_EQ(row & kMargins, 0) << static_cast<char>(c);
  }
}

TEST(Font, OnlyDescendersReachTheBottomRow) {
  const std::set<char> descenders = {'g', 'j', 'p', 'q', 'y', ',', '_'};
  for (int c = 33; c <= 126; ++c) {
    const bool reaches = kit::font::glyph(static_cast<unsigned char>(c))[7] != 0;
    EXPECT_EQ(reaches, descenders.count(static_cast<char>(c)) == 1) << static_cast<char>(c);
  }
}

TEST(Font, CheckMarkAndUnknownCharacters) {
  EXPECT_FALSE(blank(kit::font::glyph(251)));
  // A code without a shape gives an empty glyph, the same as a space.
  EXPECT_TRUE(blank(kit::font::glyph(0)));
  EXPECT_TRUE(blank(kit::font::glyph(200)));
}

}  // namespace
