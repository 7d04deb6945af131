// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "kit/host.h"
#include "kit/internal.h"
#include "kit/sound_timeline.h"
#include "kit/synth.h"
#include "wav_file.h"
#include "../scratch.h"

namespace kit {
namespace {

// Drives the speaker calls on the emulated clock and checks what comes of them in three ways: the
// playing state and the time taken, the samples of a recorded WAV file, and the blocks a
// SpeakerStream renders for an audio device. The sounds land on one shared timeline, which
// recording and stream both read. In the stream tests the device's time is passed to render() by
// hand, apart from the emulated clock that wait_until_ns moves.
constexpr int64_t kSecond = 1'000'000'000;

// Clock and speaker state outlive a test, so both ends reset them. Several tests count on starting
// at time 0, for instance by waiting until units(10) for the end of an effect just begun.
class Speaker : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
};

int64_t units(int64_t u) { return sound_units_ns(u); }

// --- Effects and tunes on the emulated timeline -----------------------------

struct EffectCase {
  // Frequency and length in units by turns, ended by a frequency below 18.
  std::vector<int16_t> pairs;
  int repetitions;
  int64_t units;
};

class SpeakerEffect : public Speaker, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(SpeakerEffect, SoundsEveryPassUpToAFrequencyBelow18) {
  // An odd starting time shows that the units are counted from the start of the effect, not from
  // zero.
  wait_ns(12345);
  const int64_t start = now_ns();
  fg_sounds(GetParam().pairs.data(), GetParam().repetitions);
  // Starting an effect takes no emulated time; it sounds while the program goes on.
  EXPECT_EQ(now_ns(), start);
  const int64_t end = start + units(GetParam().units);
  // With nothing to play, end equals start, and end - 1 would lie in the past.
  if (end > start) {
    EXPECT_EQ(fg_playing(), 1);
    wait_until_ns(end - 1);
    EXPECT_EQ(fg_playing(), 1);
  }
  wait_until_ns(end);
  EXPECT_EQ(fg_playing(), 0);
}

// In the first case 17 ends the pass after 3 + 2 units, so the 1000 behind it is never reached and
// three passes make 15. In the second, 18 itself still sounds: 2 * (3 + 2) = 10.
INSTANTIATE_TEST_SUITE_P(Passes, SpeakerEffect,
                         ::testing::Values(EffectCase{{440, 3, 880, 2, 17, 5, 1000, 9, 0}, 3, 15},
                                           EffectCase{{440, 3, 18, 2, 0}, 2, 10},
                                           EffectCase{{440, 3, -5, 4, 0}, 1, 3},
                                           EffectCase{{440, 4, 0}, 1, 4},
                                           EffectCase{{0}, 5, 0},
                                           EffectCase{{440, 4, 0}, 0, 0}));

TEST_F(Speaker, NullPairsPlayNothing) {
  fg_sounds(nullptr, 1);
  EXPECT_EQ(fg_playing(), 0);
}

TEST_F(Speaker, EffectIsIgnoredWhileAnotherSounds) {
  const int16_t first[] = {440, 10, 0};
  const int16_t second[] = {880, 50, 0};
  fg_sounds(first, 1);
  wait_ns(units(2));
  // Had the second effect replaced the first or been queued behind it, something would still sound
  // at unit 10.
  fg_sounds(second, 1);
  wait_until_ns(units(10));
  EXPECT_EQ(fg_playing(), 0);
}

TEST_F(Speaker, EndlessEffectSoundsUntilHushed) {
  const int16_t pairs[] = {440, 1, 0};
  // A hush with nothing sounding must not swallow the effect that follows.
  fg_hush();
  fg_sounds(pairs, -1);
  wait_ns(3600 * kSecond);
  EXPECT_EQ(fg_playing(), 1);
  fg_hush();
  EXPECT_EQ(fg_playing(), 0);
  fg_sounds(pairs, 1);
  EXPECT_EQ(fg_playing(), 1);
}

struct TuneCase {
  const char* text;
  int64_t units;
};

class SpeakerTune : public Speaker, public ::testing::WithParamInterface<TuneCase> {};

// Unlike an effect, a tune holds the caller: when fg_music returns, the clock stands at the tune's
// end, its last rest included.
TEST_P(SpeakerTune, TakesExactlyItsTime) {
  wait_ns(777);
  const int64_t start = now_ns();
  fg_music(GetParam().text);
  EXPECT_EQ(now_ns(), start + units(GetParam().units));
  EXPECT_EQ(fg_playing(), 0);
}

// The dotted A takes 39 units and the B 13, together 52. A tune without the closing $ ends with
// its text.
INSTANTIATE_TEST_SUITE_P(Tunes, SpeakerTune,
                         ::testing::Values(TuneCase{"T160 A. L8 B $", 52}, TuneCase{"L16 O5 C P C $", 27},
                                           TuneCase{"A", 36}, TuneCase{"$", 0}));

TEST_F(Speaker, TuneIsRefusedWhileAnEffectSounds) {
  const int16_t pairs[] = {440, 1, 0};
  fg_sounds(pairs, -1);
  const int64_t t = now_ns();
  // A refused tune returns at once, without waiting for its length or disturbing the effect.
  fg_music("T160 A. L8 B $");
  EXPECT_EQ(now_ns(), t);
  EXPECT_EQ(fg_playing(), 1);
  fg_hush();
  fg_music("A$");
  EXPECT_EQ(now_ns(), t + units(36));
}

TEST_F(Speaker, QuitDuringATuneSilencesIt) {
  // The quit is asked for beforehand, so the tune breaks off with an exception. The effect
  // afterwards shows that the speaker can still be used.
  request_quit();
  EXPECT_THROW(fg_music("L1 A$"), QuitRequested);
  detail::reset_clock();
  const int16_t pairs[] = {440, 1, 0};
  fg_sounds(pairs, 1);
  EXPECT_EQ(fg_playing(), 1);
}

// --- What a recording hears -------------------------------------------------

std::string temp_path(const char* name) { return test::scratch_file(name); }

// An edge passes through half the amplitude at its own time, so a quarter is crossed within about
// a sample of it.
bool loud(int16_t v) { return std::abs(static_cast<int>(v)) > kToneAmplitude / 4; }

// Checks that samples [from, to) sound the divisor's frequency, beginning
// at `from` to the sample, with only silence in the kEdgeReach samples
// before and nothing of it after kEdgeReach samples past `to`.
void expect_tone(const std::vector<int16_t>& s, int64_t from, int64_t to, int32_t divisor) {
  SCOPED_TRACE("tone from sample " + std::to_string(from) + " to " + std::to_string(to));
  // The recording has to run at least kEdgeReach samples past the tone, or the check stops here.
  ASSERT_LE(static_cast<size_t>(to + kEdgeReach), s.size());
  const auto first_loud = std::find_if(s.begin() + std::max<int64_t>(0, from - kEdgeReach), s.end(), loud);
  EXPECT_LE(std::abs(first_loud - s.begin() - from), 1);
  // The mean period between rising zero crossings.
  double first = -1.0;
  double last = -1.0;
  int crossings = 0;
  // Both ends are left out by kEdgeReach, where the tone's own edges would bend the crossings.
  for (int64_t i = from + kEdgeReach; i + 1 < to - kEdgeReach; ++i) {
    if (s[i] < 0 && s[i + 1] >= 0) {
      const double at = i + static_cast<double>(-s[i]) / (s[i + 1] - s[i]);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  // Three crossings at least, which also keeps the division by crossings - 1 from zero.
  ASSERT_GT(crossings, 2);
  // Divisor 2711 at 48000 samples a second gives about 109.06 samples.
  const double period = static_cast<double>(kSampleRate) * divisor / kPitHz;
  EXPECT_NEAR((last - first) / (crossings - 1), period, period * 1e-3);
  // Crossings come once a period, so a last one further back would mean that the tone broke off
  // early.
  EXPECT_GT(last, to - kEdgeReach - 1.5 * period);
}

// The range is clamped to the samples there are, and an empty one passes. The first sample that
// isn't zero ends the check, so a failure gives one message, not thousands.
void expect_silent(const std::vector<int16_t>& s, int64_t from, int64_t to) {
  from = std::max<int64_t>(from, 0);
  to = std::min<int64_t>(to, static_cast<int64_t>(s.size()));
  for (int64_t i = from; i < to; ++i) ASSERT_EQ(s[i], 0) << "sample " << i;
}

TEST_F(Speaker, RecordingHearsEffectsAtTheirPitchAndTime) {
  const std::string path = temp_path("speaker_effects.wav");
  // The recording begins at 3 ms, so its sample 0 is not the clock's zero and positions must be
  // taken from origin.
  wait_ns(3'000'000);
  ASSERT_TRUE(start_wav(path.c_str()));
  const int64_t origin = now_ns();
  const auto sample = [origin](int64_t u) { return sample_at_or_after(origin, origin + units(u)); };

  const int16_t low[] = {440, 20, 0};
  fg_sounds(low, 1);
  wait_until_ns(origin + units(30));
  const int16_t high[] = {1000, 100, 0};
  fg_sounds(high, -1);
  wait_until_ns(origin + units(40));
  fg_hush();
  wait_until_ns(origin + units(50));
  finish_wav();
  // Finishing a second time must leave the finished file as it is.
  finish_wav();

  const std::vector<int16_t> s = testing::read_wav(path);
  ASSERT_EQ(static_cast<int64_t>(s.size()), sample(50));
  // The divisor is the whole part of 1193180 / 440 = 2711.8; for 1000 Hz below it is 1193.
  expect_tone(s, 0, sample(20), 2711);
  expect_silent(s, sample(20) + kEdgeReach + 1, sample(30) - kEdgeReach);
  expect_tone(s, sample(30), sample(40), 1193);
  expect_silent(s, sample(40) + kEdgeReach + 1, sample(50));
}

TEST_F(Speaker, RecordingHearsATuneNoteByNote) {
  const std::string path = temp_path("speaker_tune.wav");
  ASSERT_TRUE(start_wav(path.c_str()));
  fg_music("T160 A. L8 B $");
  finish_wav();
  const auto sample = [](int64_t u) { return sample_at_or_after(0, units(u)); };
  const std::vector<int16_t> s = testing::read_wav(path);
  ASSERT_EQ(static_cast<int64_t>(s.size()), sample(52));
  // Of the 39 units of the dotted A, 36 sound and 3 are silent; of the 13 of the B, 12 sound and 1
  // is silent. The recording keeps that last rest.
  expect_tone(s, 0, sample(36), 1355);
  expect_silent(s, sample(36) + kEdgeReach + 1, sample(39) - kEdgeReach);
  expect_tone(s, sample(39), sample(51), 1207);
  expect_silent(s, sample(51) + kEdgeReach + 1, sample(52));
}

TEST_F(Speaker, RecordingThatCannotBeCreatedIsRefused) {
  test::ScratchDir dir;
  EXPECT_FALSE(start_wav(dir.uncreatable("x.wav").c_str()));
  finish_wav();
}

void record_and_exit(const std::string& path) {
  start_wav(path.c_str());
  const int16_t pairs[] = {440, 10, 0};
  fg_sounds(pairs, 1);
  wait_ns(units(20));
  fg_playing();
  // finish_wav is not called here. std::exit still runs exit handlers and static destructors,
  // which abort or _exit would skip.
  std::exit(0);
}

TEST_F(Speaker, RecordingIsWrittenWhenTheProgramExits) {
  const std::string path = temp_path("speaker_exit.wav");
  // A file left by an earlier run could otherwise pass for this one's.
  std::remove(path.c_str());
  // The recording runs in a child process, so what the parent sees of it is the exit code and the
  // file.
  EXPECT_EXIT(record_and_exit(path), ::testing::ExitedWithCode(0), "");
  const std::vector<int16_t> s = testing::read_wav(path);
  ASSERT_EQ(static_cast<int64_t>(s.size()), sample_at_or_after(0, units(20)));
  expect_tone(s, 0, sample_at_or_after(0, units(10)), 2711);
}

// --- The stream for a realtime audio device ---------------------------------

std::vector<int16_t> synthesized(const std::vector<Tone>& tones, int64_t origin_ns, int count) {
  std::vector<int16_t> out(count);
  synthesize(tones.data(), tones.size(), origin_ns, 0, out.data(), count);
  return out;
}

// Blocks of 10 ms asked for every 10 ms: the first ends 2 ms before the
// second at which it is asked, and so does every one after it.
TEST_F(Speaker, StreamPlaysTheTimelineItsMarginAndABlockBehind) {
  wait_until_ns(kSecond);
  const int16_t pairs[] = {440, 10, 0};
  fg_sounds(pairs, 1);
  SpeakerStream stream;
  std::vector<int16_t> heard;
  std::vector<int16_t> block(480);
  for (int k = 0; k < 30; ++k) {
    // The emulated clock stays at one second while the device's time runs on; the timeline already
    // holds the whole effect.
    stream.render(block.data(), static_cast<int>(block.size()), kSecond + k * 10'000'000);
    heard.insert(heard.end(), block.begin(), block.end());
  }
  EXPECT_EQ(heard, synthesized({{kSecond, kSecond + units(10), 2711}}, kSecond - 12'000'000,
                               static_cast<int>(heard.size())));
  // The sound's first edge is 12 ms into the stream: sample 576.
  expect_silent(heard, 0, 576 - kEdgeReach);
  EXPECT_TRUE(loud(heard[577]));
}

TEST_F(Speaker, StreamStaysContinuousThroughLateCallsWhileSounding) {
  const int16_t pairs[] = {440, 1, 880, 1, 0};
  // Without a rest between the steps, the stream finds no silence to jump in.
  fg_sounds(pairs, -1);
  wait_until_ns(kSecond);
  SpeakerStream stream;
  std::vector<int16_t> heard;
  std::vector<int16_t> block(480);
  // The first call is on time and sets the stream's place; the later ones are late or on time,
  // never early, so none may move it.
  const int64_t late_ms[] = {0, 3, 4, 2, 9, 1, 0, 5};
  for (int k = 0; k < 8; ++k) {
    stream.render(block.data(), static_cast<int>(block.size()), kSecond + (k * 10 + late_ms[k]) * 1'000'000);
    heard.insert(heard.end(), block.begin(), block.end());
  }
  std::vector<Tone> tones;
  // 100 units reach to 1.37 s, past the last block's end at 1.068 s.
  for (int64_t u = 0; u < 100; ++u) tones.push_back({units(u), units(u + 1), u % 2 == 0 ? 2711 : 1355});
  EXPECT_EQ(heard, synthesized(tones, kSecond - 12'000'000, static_cast<int>(heard.size())));
}

// Blocks of 10 ms every 10 ms, the second asked 3 ms early: while the tone
// sounds the stream moves by a thousandth of a block, 10 us, towards where
// that early call puts the device's clock; in the silence after the tone it
// moves the rest at once.
TEST_F(Speaker, StreamSlewsWhileSoundingAndJumpsInSilence) {
  wait_until_ns(kSecond);
  // Four units are about 55 ms, so the tone ends near 1.055 s, among the blocks asked for below.
  const int16_t pairs[] = {440, 4, 0};
  fg_sounds(pairs, 1);
  wait_until_ns(kSecond + 200'000'000);
  SpeakerStream stream;
  std::vector<int16_t> block(480);
  for (int k = 0; k <= 10; ++k) {
    stream.render(block.data(), 480, kSecond + 20'000'000 + k * 10'000'000 - (k == 1 ? 3'000'000 : 0));
    if (k == 0) {
      EXPECT_EQ(stream.next_ns(), kSecond + 18'000'000);
    } else if (k == 1) {
      EXPECT_EQ(stream.next_ns(), kSecond + 28'000'000 - 10'000);
    }
  }
  // On its first course the stream would stand at 1.118 s; the full 3 ms of the early call have
  // been taken off by now.
  EXPECT_EQ(stream.next_ns(), kSecond + 115'000'000);
}

// A device that rested for 300 ms from 1.2 s (its calls stopped) and is
// asked again as a sound begins at 1.5 s: restarted, the block at 1.5 s
// ends the margin before it, and the one after it opens with the sound.
TEST_F(Speaker, StreamRestartedAfterARestPlaysTheNextSoundAtOnce) {
  SpeakerStream stream;
  std::vector<int16_t> block(480);
  for (int k = 0; k < 20; ++k) stream.render(block.data(), 480, kSecond + k * 10'000'000);
  wait_until_ns(kSecond + 500'000'000);
  const int16_t pairs[] = {440, 10, 0};
  fg_sounds(pairs, 1);
  stream.restart();
  stream.render(block.data(), 480, kSecond + 500'000'000);
  // The block covers 1.488 s to 1.498 s: 10 ms long, ending 2 ms before the call.
  EXPECT_EQ(stream.next_ns(), kSecond + 498'000'000);
  expect_silent(block, 0, 480);
  stream.render(block.data(), 480, kSecond + 510'000'000);
  // The sound's first edge is 2 ms into the block: sample 96.
  expect_silent(block, 0, 96 - kEdgeReach);
  EXPECT_TRUE(loud(block[97]));
}

TEST_F(Speaker, SilentFromTheEndOfTheLastSound) {
  EXPECT_EQ(speaker_silent_from_ns(), 0);
  wait_until_ns(kSecond);
  const int16_t pairs[] = {440, 10, 0};
  fg_sounds(pairs, 1);
  EXPECT_EQ(speaker_silent_from_ns(), kSecond + units(10));
  // Refused while the first effect sounds, so the endless one must not change the answer.
  fg_sounds(pairs, -1);
  EXPECT_EQ(speaker_silent_from_ns(), kSecond + units(10));
  // At its exact end the first effect no longer sounds, and a new one is accepted.
  wait_until_ns(kSecond + units(10));
  fg_sounds(pairs, -1);
  EXPECT_EQ(speaker_silent_from_ns(), INT64_MAX);
  wait_until_ns(2 * kSecond);
  fg_hush();
  EXPECT_EQ(speaker_silent_from_ns(), 2 * kSecond);
}

// The host is told once the sound is on the timeline, every time one
// begins, and only then.
TEST_F(Speaker, TheHostIsToldAsASoundBegins) {
  std::vector<int64_t> silent_from_when_told;
  // Asking from inside the callback shows that the sound already stands on the timeline when the
  // host is told.
  on_sound_start([&] { silent_from_when_told.push_back(speaker_silent_from_ns()); });
  const int16_t pairs[] = {440, 2, 0};
  fg_sounds(pairs, 1);
  // Refused, so it must not tell the host again.
  fg_sounds(pairs, 1);
  wait_until_ns(kSecond);
  fg_music("T120 L8 C $");
  fg_hush();
  // The callback holds a reference to a local vector, so it is taken out before the test ends; the
  // effect after it must add no third entry.
  on_sound_start(nullptr);
  fg_sounds(pairs, 1);
  ASSERT_EQ(silent_from_when_told.size(), 2u);
  EXPECT_EQ(silent_from_when_told[0], units(2));
  EXPECT_GT(silent_from_when_told[1], kSecond);
}

TEST_F(Speaker, StreamFollowsAJumpOfTime) {
  const int16_t pairs[] = {440, 1, 0};
  fg_sounds(pairs, -1);
  SpeakerStream stream;
  std::vector<int16_t> block(480);
  stream.render(block.data(), 480, 0);
  wait_until_ns(10 * kSecond);
  // The stream is some ten seconds behind, too far to slew, so it jumps although a tone sounds.
  stream.render(block.data(), 480, 10 * kSecond);
  EXPECT_TRUE(std::any_of(block.begin(), block.end(), loud));
  fg_hush();
  stream.render(block.data(), 480, 11 * kSecond);
  expect_silent(block, 0, 480);
}

// The gain falls on the finished samples: the same wave, only smaller.
TEST_F(Speaker, StreamVolumeScalesTheSameWave) {
  const int16_t pairs[] = {440, 10, 0};
  fg_sounds(pairs, 1);
  wait_until_ns(kSecond);
  std::vector<int16_t> full(4800), half(4800), none(4800);
  // Each volume gets a fresh stream asked at the same time, so the three blocks cover the same
  // span, from -42 ms to 58 ms, with the sound starting at 0.
  SpeakerStream(100).render(full.data(), 4800, 60'000'000);
  SpeakerStream(50).render(half.data(), 4800, 60'000'000);
  SpeakerStream(0).render(none.data(), 4800, 60'000'000);
  ASSERT_TRUE(std::any_of(full.begin(), full.end(), loud));
  // Integer division rounds towards zero on both sides of the wave: 5 becomes 2 and -5 becomes -2.
  for (int i = 0; i < 4800; ++i) EXPECT_EQ(half[i], full[i] * 50 / 100) << i;
  expect_silent(none, 0, 4800);
}

}  // namespace
}  // namespace kit
