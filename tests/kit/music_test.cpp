// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/music.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "music_steps.h"

namespace kit {


namespace {

using Steps = std::vector<MusicStep>;

struct Case {
  const char* text;
  Steps expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class MusicCase : public ::testing::TestWithParam<Case> {};

TEST_P(MusicCase, Steps) { EXPECT_EQ(parse_music(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Notation, MusicCase,
    ::testing::Values(
        // Defaults: a quarter at T120 is 36 units, an eighth of them silent.
        Case{"A$", {{880, 32}, {0, 4}}},
        Case{"T255 L64 A$", {{880, 1}}},
        Case{"C# D#$", {{554, 32}, {0, 4}, {622, 32}, {0, 4}}},
        // Dots lengthen the sounding part only, each by half the one before.
        Case{"A..$", {{880, 56}, {0, 4}}},
        Case{"S2 A..$", {{880, 46}, {0, 9}}},
        Case{"S A$", {{880, 34}, {0, 2}}},
        Case{"P L8 P.$", {{0, 36}, {0, 18}}},
        // Settings out of range, or without the number they need, are ignored.
        Case{"O7 A$", {{880, 32}, {0, 4}}},
        Case{"O0 O- A$", {{55, 32}, {0, 4}}},
        Case{"O6 O+ A$", {{3520, 32}, {0, 4}}},
        Case{"O+ A$", {{1760, 32}, {0, 4}}},
        Case{"O A$", {{55, 32}, {0, 4}}},
        Case{"L0 T300 S3 A$", {{880, 32}, {0, 4}}},
        Case{"L T A$", {{880, 32}, {0, 4}}},
        Case{"L99999999999999999999 O99999999999 A$", {{880, 32}, {0, 4}}},
        // B# and E# take no time, and their dots go with them.
        Case{"B#. E#.. A$", {{880, 32}, {0, 4}}},
        // The exceptional pitches and their neighbours.
        Case{"O1 F F# G$", {{87, 32}, {0, 4}, {93, 32}, {0, 4}, {98, 32}, {0, 4}}},
        Case{"O5 D# E F$", {{1245, 32}, {0, 4}, {1329, 32}, {0, 4}, {1397, 32}, {0, 4}}},
        // Anything else is skipped; the tune ends at '$' or, lacking one, at the text's end.
        Case{"a x9 . A", {{880, 32}, {0, 4}}},
        Case{"A $ B", {{880, 32}, {0, 4}}},
        Case{"$A", {}}));

TEST(Music, NullTextIsEmpty) { EXPECT_TRUE(parse_music(nullptr).empty()); }

TEST(Music, OctaveRanges) {
  EXPECT_EQ(note_frequency(0, 0), 33);
  EXPECT_EQ(note_frequency(0, 11), 62);
  EXPECT_EQ(note_frequency(3, 0), 262);
  EXPECT_EQ(note_frequency(3, 9), 440);
  EXPECT_EQ(note_frequency(6, 0), 2093);
  EXPECT_EQ(note_frequency(6, 11), 3951);
}

}  // namespace
}  // namespace kit
