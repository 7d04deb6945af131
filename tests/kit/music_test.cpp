#include "kit/music.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kit {

void PrintTo(const MusicStep& step, std::ostream* os) { *os << "{" << step.frequency << ", " << step.units << "}"; }

namespace {

using Steps = std::vector<MusicStep>;

TEST(Music, NewGameTune) {
  const Steps expected = {
      {988, 16},  {0, 2}, {988, 16}, {0, 2}, {1329, 24}, {0, 2},  // L8 at T115: 18 = 16 + 2, E. 24
      {988, 8},   {0, 1}, {1329, 8}, {0, 1}, {988, 8},   {0, 1},  // L16: 9 = 8 + 1
      {1480, 8},  {0, 1},                                         //
      {1661, 33}, {0, 4},                                         // L4: 37 = 33 + 4
  };
  EXPECT_EQ(parse_music("T115 L8 B B O5 E. L16 O4 B O5 E O4 B O5 F# L4 G# $"), expected);
}

TEST(Music, DeadTune) {
  const Steps expected = {
      {880, 36},  {0, 3},                                      // A. at L4 T160: 27 = 24 + 3, dotted 36
      {988, 12},  {0, 1}, {1047, 12}, {0, 1}, {0, 13},         // L8: 13 = 12 + 1, then a rest
      {880, 12},  {0, 1}, {0, 13},                             //
      {1245, 48}, {0, 6},                                      // L2: 54 = 48 + 6
  };
  EXPECT_EQ(parse_music("T160 A. L8 B O5 C P O4 A P L2 O5 D# $"), expected);
}

TEST(Music, LevelTune) {
  const Steps expected = {
      {1175, 11}, {0, 1}, {1329, 11}, {0, 1}, {1175, 11}, {0, 1},  // L8 at T180: 12 = 11 + 1
      {1976, 11}, {0, 1}, {1760, 11}, {0, 1},                      //
      {784, 11},  {0, 1}, {587, 11},  {0, 1}, {659, 11},  {0, 1},  //
      {784, 6},   {0, 6}, {784, 6},   {0, 6},                      // L16: 6, of which none silent
  };
  EXPECT_EQ(parse_music("T180 L8 O5 DEDBA O4 GDE L16 G P G P $"), expected);
}

TEST(Music, WonTune) {
  const Steps expected = {
      {1760, 30}, {0, 2}, {831, 20}, {0, 2}, {740, 30}, {0, 2},  // L4 at T195: 22 = 20 + 2
      {659, 20},  {0, 2}, {988, 20}, {0, 2}, {880, 20}, {0, 2},  //
  };
  EXPECT_EQ(parse_music("T195 L4 O5 A. O4 G# F#. E O4 B A $"), expected);
}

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
