#include "kit/wav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wav_file.h"
#include "../scratch.h"

namespace kit {
namespace {

std::string temp_path(const char* name) { return test::scratch_file(name); }

TEST(Wav, WritesHeaderAndSamplesInOrder) {
  const std::string path = temp_path("wav_samples.wav");
  std::vector<int16_t> samples(3000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 37 - 30000);
  {
    WavWriter wav;
    ASSERT_TRUE(wav.open(path.c_str()));
    wav.write(samples.data(), 1);
    wav.write(samples.data() + 1, samples.size() - 1);
    wav.close();
    wav.close();
  }
  EXPECT_EQ(testing::read_wav(path), samples);
}

TEST(Wav, EmptyRecordingIsAValidFile) {
  const std::string path = temp_path("wav_empty.wav");
  {
    WavWriter wav;
    ASSERT_TRUE(wav.open(path.c_str()));
  }
  EXPECT_TRUE(testing::read_wav(path).empty());
}

TEST(Wav, AFullDeviceIsReportedWithItsReason) {
  WavWriter wav;
  ASSERT_TRUE(wav.open("/dev/full"));
  const std::vector<int16_t> samples(100000, 7);
  wav.write(samples.data(), samples.size());
  EXPECT_FALSE(wav.close());
  EXPECT_EQ(wav.error(), "/dev/full: cannot write the WAV file (No space left on device)");
  EXPECT_FALSE(wav.close());
}

TEST(Wav, AWholeFileClosesWithoutError) {
  const std::string path = temp_path("wav_whole.wav");
  WavWriter wav;
  ASSERT_TRUE(wav.open(path.c_str()));
  const int16_t sample = 5;
  wav.write(&sample, 1);
  EXPECT_TRUE(wav.close());
  EXPECT_EQ(wav.error(), "");
}

TEST(Wav, OpenFailsWhereNoFileCanBeMade) {
  WavWriter wav;
  test::ScratchDir dir;
  EXPECT_FALSE(wav.open(dir.uncreatable("x.wav").c_str()));
  EXPECT_FALSE(wav.is_open());
}

}  // namespace
}  // namespace kit
