// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/wav.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "wav_file.h"
#include "../scratch.h"

namespace kit {
namespace {

// Writes recordings with WavWriter and reads them back through read_wav, which checks the header's
// lengths against the file's real size. The tests cover normal, empty and mostly silent files, a
// device that refuses data, a path that cannot be made and a header settled while the writer is
// still open.
std::string temp_path(const char* name) { return test::scratch_file(name); }

TEST(Wav, WritesHeaderAndSamplesInOrder) {
  const std::string path = temp_path("wav_samples.wav");
  std::vector<int16_t> samples(3000);
  // The step of 37 is odd and the cast wraps at 16 bits, so all 3000 samples differ, and a lost,
  // doubled or swapped one shows.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 37 - 30000);
  {
    WavWriter wav;
    ASSERT_TRUE(wav.open(path.c_str()));
    wav.write(samples.data(), 1);
    wav.write(samples.data() + 1, samples.size() - 1);
    wav.close();
    // Closing again must do no harm; the destructor follows at the end of the block as well.
    wav.close();
  }
  EXPECT_EQ(testing::read_wav(path), samples);
}

TEST(Wav, EmptyRecordingIsAValidFile) {
  const std::string path = temp_path("wav_empty.wav");
  {
    WavWriter wav;
    // Nothing is written or closed by hand, so the destructor has to leave a complete 44-byte
    // header with a data length of 0.
    ASSERT_TRUE(wav.open(path.c_str()));
  }
  EXPECT_TRUE(testing::read_wav(path).empty());
}

TEST(Wav, AFullDeviceIsReportedWithItsReason) {
  WavWriter wav;
  ASSERT_TRUE(wav.open("/dev/full"));
  // On Linux this device opens normally and fails writes for lack of space. The samples are not
  // zero because silence may never reach the disk, and then nothing would fail.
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

// Minutes of silence, as a run waiting headless makes, take next to no disk
// and read back as the zeros they are, at the end of the file too.
TEST(Wav, SilenceTakesNoDisk) {
  const std::string path = temp_path("wav_silence.wav");
  const std::vector<int16_t> silence(48000, 0);
  const std::vector<int16_t> sound(100, 1234);
  std::vector<int16_t> expected;
  {
    WavWriter wav;
    ASSERT_TRUE(wav.open(path.c_str()));
    for (int second = 0; second < 300; ++second) wav.write(silence.data(), silence.size());
    wav.write(sound.data(), sound.size());
    for (int second = 0; second < 300; ++second) wav.write(silence.data(), silence.size());
    EXPECT_TRUE(wav.close());
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Ten minutes of silence and 100 samples make 57,600,244 bytes, yet the blocks in use must stay
  // under 1 MiB. This needs a file system that supports holes.
  EXPECT_EQ(st.st_size, 44 + 2 * (600 * 48000 + 100));
  EXPECT_LT(st.st_blocks * 512, 1 << 20);
  const std::vector<int16_t> samples = testing::read_wav(path);
  ASSERT_EQ(samples.size(), 600u * 48000 + 100);
  EXPECT_EQ(samples[300 * 48000 - 1], 0);
  EXPECT_EQ(samples[300 * 48000], 1234);
  EXPECT_EQ(samples[300 * 48000 + 99], 1234);
  EXPECT_EQ(samples.back(), 0);
}

// The last resort's header describes the file as it stands, trailing
// silence included.
TEST(Wav, SettledByASignalTheHeaderMatchesTheFile) {
  const std::string path = temp_path("wav_settled.wav");
  const std::vector<int16_t> sound(1000, -77);
  const std::vector<int16_t> silence(4800, 0);
  WavWriter wav;
  ASSERT_TRUE(wav.open(path.c_str()));
  wav.write(sound.data(), sound.size());
  wav.write(silence.data(), silence.size());
  // Called without the writer, this must find the open file itself. Reading before close shows the
  // header it left, not the one close writes.
  settle_open_wav();
  const std::vector<int16_t> samples = testing::read_wav(path);
  EXPECT_EQ(samples.size(), sound.size() + silence.size());
  wav.close();
}

}  // namespace
}  // namespace kit
