// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/sounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "kit/host.h"
#include "kit/music.h"
#include "kit/sound_timeline.h"
#include "kit/speaker.h"
#include "tests/kit/music_steps.h"

namespace {

// A temporary file holding the given bytes, read from its start.
class TempFile {
 public:
  // Without bytes the file is empty and ready to be written. The rewind puts the position back to
  // the start, so a load begins with the first byte.
  explicit TempFile(const std::vector<uint8_t>& bytes = {}) : f_(std::tmpfile()) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f_);
    std::rewind(f_);
  }
  // Closing a std::tmpfile() stream also deletes the file.
  ~TempFile() { std::fclose(f_); }
  FILE* get() const { return f_; }

  // Reads the whole file from its start, wherever the last write left the position, and leaves the
  // position at the end.
  std::vector<uint8_t> Contents() const {
    std::fflush(f_);
    std::rewind(f_);
    std::vector<uint8_t> bytes;
    // The character is kept in an int so that a 0xFF byte, as in the weight -3, is not taken for
    // EOF.
    for (int c; (c = std::getc(f_)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
  }

 private:
  FILE* f_;
};

// count 2, weight -3, pairs (440, 5) and (1000, 300).
const std::vector<uint8_t> kTwoPairs = {0x02, 0x00, 0xFD, 0xFF, 0xB8, 0x01, 0x05, 0x00,
                                        0xE8, 0x03, 0x2C, 0x01};

}  // namespace

TEST(Soundz, LoadReadsLittleEndianAndAddsTheTerminator) {
  TempFile file(kTwoPairs);
  soundz s;
  EXPECT_EQ(s.Load(file.get()), 1);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.weight, -3);
  ASSERT_NE(s.pairs, nullptr);
  // Bytes B8 01 make 440 and 2C 01 make 300. The fifth value, 0, is not in the file; Load()
  // appends it behind the pairs.
  const int16_t want[] = {440, 5, 1000, 300, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(s.pairs[k], want[k]) << "value " << k;
}

TEST(Soundz, SaveWritesTheRecordWithoutTheTerminator) {
  TempFile in(kTwoPairs);
  soundz s;
  ASSERT_EQ(s.Load(in.get()), 1);
  TempFile out;
  EXPECT_EQ(s.Save(out.get()), 1);
  // The same 12 bytes must come back: two each for count and weight, and eight for the two pairs.
  EXPECT_EQ(out.Contents(), kTwoPairs);
}

TEST(Soundz, RoundTripOfFourRecordsInFileOrder) {
  TempFile file;
  std::vector<int16_t> weights = {1, 5, 3, 9};
  for (int r = 0; r < 4; ++r) {
    soundz s;
    s.weight = weights[r];
    s.count = static_cast<int16_t>(r + 1);
    s.pairs = new int16_t[s.count * 2 + 1];
    // Values from -32768 upward show that the full signed range survives, and the step of 1000 a
    // record keeps the records apart: record 3 ends with -29761.
    for (int k = 0; k < s.count * 2; ++k) s.pairs[k] = static_cast<int16_t>(-32768 + 1000 * r + k);
    s.pairs[s.count * 2] = 0;
    ASSERT_EQ(s.Save(file.get()), 1);
  }
  // A stream that was written must be repositioned before it is read, and the loads have to start
  // at the first record.
  std::rewind(file.get());
  soundz* effects[] = {&sPaddle, &sBrick, &sDissolve, &sBell};
  // Each load must stop right behind its own record, since the next one continues from there. The
  // records take 8, 12, 16 and 20 bytes, and after these 56 the file must be at its end.
  for (int r = 0; r < 4; ++r) {
    ASSERT_EQ(effects[r]->Load(file.get()), 1) << "record " << r;
    EXPECT_EQ(effects[r]->count, r + 1);
    EXPECT_EQ(effects[r]->weight, weights[r]);
    for (int k = 0; k < (r + 1) * 2; ++k) EXPECT_EQ(effects[r]->pairs[k], -32768 + 1000 * r + k);
    EXPECT_EQ(effects[r]->pairs[(r + 1) * 2], 0);
  }
  EXPECT_EQ(std::getc(file.get()), EOF);
}

TEST(Soundz, TheGamesDataFileHoldsExactlyFourRecords) {
  FILE* f = std::fopen(VORTELIX_BINARY_DIR "/brick4.dat", "rb");
  ASSERT_NE(f, nullptr);
  // Loads into the game's own effects in the order in which the file holds them.
  for (soundz* e : {&sPaddle, &sBrick, &sDissolve, &sBell}) {
    EXPECT_EQ(e->Load(f), 1);
    EXPECT_GT(e->count, 0);
  }
  EXPECT_EQ(std::getc(f), EOF);
  std::fclose(f);
}

TEST(Soundz, AnEmptyRecordHasOnlyTheTerminator) {
  TempFile file({0x00, 0x00, 0x07, 0x00});
  soundz s;
  EXPECT_EQ(s.Load(file.get()), 1);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.weight, 7);
  // A count of 0 still gets an array, for the terminator alone. This sets an empty record apart
  // from a failed load, which leaves a null pointer.
  ASSERT_NE(s.pairs, nullptr);
  EXPECT_EQ(s.pairs[0], 0);
}

struct Broken {
  const char* what;
  std::vector<uint8_t> bytes;
};

// GoogleTest finds this by the type of its argument and names the case in messages instead of
// dumping its bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class BrokenRecordTest : public ::testing::TestWithParam<Broken> {};

// Loaded over a good record first, so that a failed load must also drop the
// pairs it had.
TEST_P(BrokenRecordTest, LeavesTheEffectWithoutPairs) {
  TempFile good(kTwoPairs);
  soundz s;
  ASSERT_EQ(s.Load(good.get()), 1);
  TempFile file(GetParam().bytes);
  EXPECT_EQ(s.Load(file.get()), 0);
  EXPECT_EQ(s.pairs, nullptr);
  EXPECT_EQ(s.count, 0);
}

// The first six cases cut a record short at or within each field. FF FF is a count of -1. 00 40 is
// 16384, whose 32768 values exceed what an int16_t can count. FF 3F is 16383, whose 32766 values
// and terminator still fit, so that load must fail for want of data. The names become part of the
// test names and may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Soundz, BrokenRecordTest,
    ::testing::Values(Broken{"Empty", {}},
                      Broken{"HalfACount", {0x01}},
                      Broken{"NoWeight", {0x01, 0x00}},
                      Broken{"HalfAWeight", {0x01, 0x00, 0x05}},
                      Broken{"NoPairs", {0x01, 0x00, 0x05, 0x00}},
                      Broken{"PairsCutShort", {0x02, 0x00, 0x05, 0x00, 0xB8, 0x01, 0x05, 0x00, 0xE8}},
                      Broken{"NegativeCount", {0xFF, 0xFF, 0x05, 0x00, 0xB8, 0x01, 0x05, 0x00}},
                      Broken{"CountTooLargeForARecord", {0x00, 0x40, 0x05, 0x00, 0xB8, 0x01, 0x05, 0x00}},
                      Broken{"LargestCountCutShort", {0xFF, 0x3F, 0x05, 0x00, 0xB8, 0x01, 0x05, 0x00}}),
    [](const ::testing::TestParamInfo<Broken>& info) { return info.param.what; });

// The tune is given as the address of the game's pointer, so the text is read when the test runs
// and not while the globals are being initialized. Each step is a frequency and a length in sound
// clock units, with frequency 0 for silence, and units is the sum of all the lengths.
struct TuneCase {
  const char* name;
  const char* const* tune;
  std::vector<kit::MusicStep> steps;
  int64_t units;
};

void PrintTo(const TuneCase& c, std::ostream* os) { *os << c.name; }

class Tunes : public ::testing::TestWithParam<TuneCase> {
 protected:
  void SetUp() override { kit::reset(); }
  void TearDown() override { kit::reset(); }
};

// Every note as the speaker plays it, and the tune's whole time.
TEST_P(Tunes, PlayTheirNotes) {
  const TuneCase& c = GetParam();
  // Checks the notes from the parser alone; the lines below then play the tune and compare the
  // time that passes on the kit's clock. This works because fg_music() returns only when the tune
  // is over.
  EXPECT_EQ(kit::parse_music(*c.tune), c.steps);
  const int64_t start = kit::now_ns();
  fg_music(*c.tune);
  EXPECT_EQ(kit::now_ns() - start, kit::sound_units_ns(c.units));
}

// The silent steps count towards the total. For the new game tune: 18 + 18 + 26 for the first
// three notes, four times 9, then 37, which makes 135.
INSTANTIATE_TEST_SUITE_P(
    Game, Tunes,
    ::testing::Values(
        TuneCase{"NewGame",
                 &sNewGame,
                 {
                     {988, 16}, {0, 2}, {988, 16}, {0, 2}, {1329, 24}, {0, 2},  // L8 at T115: 18 = 16 + 2, E. 24
                     {988, 8}, {0, 1}, {1329, 8}, {0, 1}, {988, 8}, {0, 1},     // L16: 9 = 8 + 1
                     {1480, 8}, {0, 1},                                         //
                     {1661, 33}, {0, 4},                                        // L4: 37 = 33 + 4
                 },
                 135},
        TuneCase{"Dead",
                 &sDead,
                 {
                     {880, 36}, {0, 3},                               // A. at L4 T160: 27 = 24 + 3, dotted 36
                     {988, 12}, {0, 1}, {1047, 12}, {0, 1}, {0, 13},  // L8: 13 = 12 + 1, then a rest
                     {880, 12}, {0, 1}, {0, 13},                      //
                     {1245, 48}, {0, 6},                              // L2: 54 = 48 + 6
                 },
                 158},
        TuneCase{"Level",
                 &sLevel,
                 {
                     {1175, 11}, {0, 1}, {1329, 11}, {0, 1}, {1175, 11}, {0, 1},  // L8 at T180: 12 = 11 + 1
                     {1976, 11}, {0, 1}, {1760, 11}, {0, 1},                      //
                     {784, 11}, {0, 1}, {587, 11}, {0, 1}, {659, 11}, {0, 1},     //
                     {784, 6}, {0, 6}, {784, 6}, {0, 6},                          // L16: 6, of which none silent
                 },
                 120},
        TuneCase{"Won",
                 &sWon,
                 {
                     {1760, 30}, {0, 2}, {831, 20}, {0, 2}, {740, 30}, {0, 2},  // L4 at T195: 22 = 20 + 2
                     {659, 20}, {0, 2}, {988, 20}, {0, 2}, {880, 20}, {0, 2},   //
                 },
                 152}),
    [](const ::testing::TestParamInfo<TuneCase>& info) { return info.param.name; });

namespace {

constexpr int64_t kMs = 1'000'000;

// One tone of about `units` sound clock units (13.7 ms each).
void MakeEffect(soundz& s, int16_t weight, int16_t units) {
  // Builds the layout that Load() leaves: one pair and the 0 behind it. The new array exists
  // before the old one is freed, and the effect then owns it.
  std::unique_ptr<int16_t[]> values(new int16_t[3]{440, units, 0});
  delete[] s.pairs;
  s.pairs = values.release();
  s.count = 1;
  s.weight = weight;
}

class SoundzPlay : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  // The sound switch and the current weight are shared by all effects, so they are reset before
  // and after each test. Otherwise one test's weight could decide whether an effect starts in the
  // next.
  static void Fresh() {
    kit::reset();
    Sound = 1;
    soundz::Weight = 0;
  }
};

}  // namespace

TEST_F(SoundzPlay, StartsAnEffectAndRecordsItsWeight) {
  soundz bell;
  MakeEffect(bell, 4, 10);
  bell.Play(5);
  EXPECT_EQ(fg_playing(), 1);
  EXPECT_EQ(soundz::Weight, 4);
  // Five passes of 137 ms.
  kit::wait_ns(600 * kMs);
  EXPECT_EQ(fg_playing(), 1);
  // Now 800 ms have passed, beyond the 685 ms of the five passes.
  kit::wait_ns(200 * kMs);
  EXPECT_EQ(fg_playing(), 0);
}

TEST_F(SoundzPlay, NothingWithSoundOffOrWithoutPairs) {
  soundz effect, empty;
  MakeEffect(effect, 1, 10);
  // A weight that neither effect has, so that a call which starts nothing but still records its
  // weight would show.
  soundz::Weight = 7;
  Sound = 0;
  effect.Play(1);
  EXPECT_EQ(fg_playing(), 0);
  EXPECT_EQ(soundz::Weight, 7);
  Sound = 1;
  empty.Play(1);
  EXPECT_EQ(fg_playing(), 0);
  EXPECT_EQ(soundz::Weight, 7);
}

TEST_F(SoundzPlay, ALighterEffectIsDroppedWhileAHeavierSounds) {
  soundz heavy, light;
  MakeEffect(heavy, 5, 100);
  MakeEffect(light, 2, 10);
  heavy.Play(1);
  light.Play(1);
  EXPECT_EQ(soundz::Weight, 5);
  // The light effect would last 137 ms and the heavy one 1370 ms, so a sound after 500 ms can only
  // be the heavy one.
  kit::wait_ns(500 * kMs);
  EXPECT_EQ(fg_playing(), 1);
}

TEST_F(SoundzPlay, AnEqualWeightCutsOffAndStartsAgain) {
  soundz longer, shorter;
  MakeEffect(longer, 3, 100);
  MakeEffect(shorter, 3, 10);
  longer.Play(1);
  shorter.Play(1);
  // The longer effect alone would sound for 1370 ms. Silence after 500 ms shows that the shorter
  // one, of 137 ms, replaced it and was not queued behind it.
  kit::wait_ns(500 * kMs);
  EXPECT_EQ(fg_playing(), 0);

  // The same effect again after 400 of its 550 ms starts from its beginning.
  soundz brick;
  MakeEffect(brick, 3, 40);
  brick.Play(1);
  kit::wait_ns(400 * kMs);
  brick.Play(1);
  // At 800 ms the first start would have ended long ago, at about 548 ms, while the second one
  // runs until about 948 ms.
  kit::wait_ns(400 * kMs);
  EXPECT_EQ(fg_playing(), 1);
}

TEST_F(SoundzPlay, ASilentSpeakerNoLongerHoldsTheLastWeight) {
  soundz heavy, light;
  MakeEffect(heavy, 9, 10);
  MakeEffect(light, 2, 10);
  heavy.Play(1);
  kit::wait_ns(500 * kMs);
  // The weight is not cleared when the sound ends. Play() must therefore heed it only while the
  // speaker sounds, or the 9 would shut out the lighter effect for good.
  EXPECT_EQ(soundz::Weight, 9);
  light.Play(1);
  EXPECT_EQ(fg_playing(), 1);
  EXPECT_EQ(soundz::Weight, 2);
}
