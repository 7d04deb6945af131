// SPDX-License-Identifier: GPL-2.0-or-later
// Checks the data files the build drew against what the game cuts and plays from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The size is stated here apart from tools/canvas.h, so a change of picture size has to be made in
// both places.
constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A file that cannot be opened comes back as an empty vector, not as an error. The picture test
// asserts against that, and the effects test then finds no records.
std::vector<uint8_t> ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(VORTELIX_BINARY_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A pixel-run picture laid out as the game draws it: from the bottom-left
// pixel rightward, row after row upward.
struct Picture {
  // Counts the pixels the runs ask for, including those past the end of the picture, so it can
  // exceed 64000.
  long painted = 0;
  int highestColour = 0;
  std::vector<int> pixels = std::vector<int>(kWidth * kHeight, 0);

  int At(int x, int y) const { return pixels[y * kWidth + x]; }

  int ZerosIn(int left, int top, int width, int height) const {
    int zeros = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) zeros += At(x, y) == 0;
    return zeros;
  }
};

// Turns the running pixel number into a position: number 0 lands at (0, 199) and number 320 at (0,
// 198), so y counts downward from the top as in the drawing tools.
Picture Decode(const std::vector<uint8_t>& runs) {
  Picture picture;
  // The k + 1 bound leaves out an unpaired last byte and also copes with empty input.
  for (std::size_t k = 0; k + 1 < runs.size(); k += 2) {
    const int colour = runs[k];
    picture.highestColour = std::max(picture.highestColour, colour);
    for (int n = 0; n < runs[k + 1]; ++n, ++picture.painted) {
      // Surplus pixels are skipped but still counted, so that an overlong file shows up in
      // painted.
      if (picture.painted >= kWidth * kHeight) continue;
      const int x = static_cast<int>(picture.painted % kWidth);
      const int y = kHeight - 1 - static_cast<int>(picture.painted / kWidth);
      picture.pixels[y * kWidth + x] = colour;
    }
  }
  return picture;
}

TEST(Pictures, EachCoversTheScreenExactlyInTheStandardColours) {
  for (const char* name : {"brick1.dat", "brick2.dat"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> runs = ReadDataFile(name);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.size() % 2, 0u);
    const Picture picture = Decode(runs);
    // Catches both a picture that stops short and one that runs over.
    EXPECT_EQ(picture.painted, kWidth * kHeight);
    EXPECT_LE(picture.highestColour, 15);
  }
}

class SpriteSheet : public ::testing::Test {
 protected:
  void SetUp() override { sheet = Decode(ReadDataFile("brick2.dat")); }
  Picture sheet;
};

TEST_F(SpriteSheet, BallStandsAloneOnTransparentPixels) {
  constexpr int kLeft = 4, kTop = 6, kSize = 7;
  EXPECT_LT(sheet.ZerosIn(kLeft, kTop, kSize, kSize), kSize * kSize);
  // The loop takes in a ring one pixel wide around the ball, x 3 to 11 and y 5 to 13.
  for (int y = kTop - 1; y <= kTop + kSize; ++y) {
    for (int x = kLeft - 1; x <= kLeft + kSize; ++x) {
      const bool border = x < kLeft || x >= kLeft + kSize || y < kTop || y >= kTop + kSize;
      if (border) {
        EXPECT_EQ(sheet.At(x, y), 0) << "at " << x << "," << y;
      }
    }
  }
}

// Every narrower paddle is a left-hand part of the widest, so this covers all four.
TEST_F(SpriteSheet, PaddleHasPaintInEveryColumn) {
  // Four zeros in a strip one pixel wide and four high would mean a bare column.
  for (int x = 24; x < 24 + 36; ++x) EXPECT_LT(sheet.ZerosIn(x, 7, 1, 4), 4) << "column " << x;
}

TEST_F(SpriteSheet, BricksAreWholeAndThenCrumbleAwayStepByStep) {
  // Indexed by brick row, then by stage of damage; each pair is the left and top of a brick.
  static const int kCorners[6][4][2] = {
      {{5, 23}, {40, 23}, {76, 23}, {112, 23}}, {{5, 38}, {40, 38}, {76, 38}, {112, 38}},
      {{4, 52}, {40, 52}, {76, 52}, {112, 52}}, {{4, 67}, {40, 67}, {76, 67}, {112, 67}},
      {{4, 81}, {40, 81}, {76, 81}, {112, 81}}, {{4, 96}, {40, 96}, {76, 96}, {112, 96}},
  };
  constexpr int kBrickWidth = 24, kBrickHeight = 8;
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    int zeros[4];
    for (int stage = 0; stage < 4; ++stage)
      zeros[stage] = sheet.ZerosIn(kCorners[row][stage][0], kCorners[row][stage][1], kBrickWidth, kBrickHeight);
    EXPECT_EQ(zeros[0], 0);
    EXPECT_LT(zeros[0], zeros[1]);
    EXPECT_LT(zeros[1], zeros[2]);
    EXPECT_LT(zeros[2], zeros[3]);
    // Even the last stage must keep some paint among its 192 pixels.
    EXPECT_LT(zeros[3], kBrickWidth * kBrickHeight);
  }
}

struct EffectRecord {
  int count;
  int weight;
  std::vector<int> frequencies;
  std::vector<int> durations;
};

// Low byte first: D0 07 gives 0x07D0, or 2000, and FF FF gives -1. The caller must make sure that
// at + 1 is within the data.
int Read16(const std::vector<uint8_t>& bytes, std::size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8));
}

TEST(Effects, FourWellFormedRecordsFillTheFile) {
  const std::vector<uint8_t> bytes = ReadDataFile("brick4.dat");
  std::vector<EffectRecord> records;
  std::size_t at = 0;
  while (records.size() < 4 && at + 4 <= bytes.size()) {
    EffectRecord record{Read16(bytes, at), Read16(bytes, at + 2), {}, {}};
    at += 4;
    // This has to come before the size check: a negative count turned into size_t wraps around and
    // could pass it.
    ASSERT_GT(record.count, 0);
    ASSERT_LE(at + 4 * static_cast<std::size_t>(record.count), bytes.size());
    for (int k = 0; k < record.count; ++k, at += 4) {
      record.frequencies.push_back(Read16(bytes, at));
      record.durations.push_back(Read16(bytes, at + 2));
    }
    records.push_back(record);
  }
  ASSERT_EQ(records.size(), 4u);
  // No bytes may follow the fourth record.
  EXPECT_EQ(at, bytes.size());
  for (const EffectRecord& record : records) {
    // A frequency below 18 would end the pass early; a tone of no length is never heard.
    for (int f : record.frequencies) EXPECT_GE(f, 18);
    for (int d : record.durations) EXPECT_GT(d, 0);
  }
  // The positions follow the order in which GameEffects lists the effects.
  const EffectRecord& paddle = records[0];
  const EffectRecord& brick = records[1];
  const EffectRecord& dissolve = records[2];
  const EffectRecord& bell = records[3];
  // Strictly greater, because an effect may cut off one of equal weight.
  EXPECT_GT(brick.weight, paddle.weight);
  EXPECT_GT(dissolve.weight, paddle.weight);
  EXPECT_GT(bell.weight, paddle.weight);
}

}  // namespace
