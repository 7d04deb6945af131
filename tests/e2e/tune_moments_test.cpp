// SPDX-License-Identifier: GPL-2.0-or-later
// The tunes at their moments: the level tune after a cleared wall, the dead
// tune after a lost life and the won tune after the last level, each heard
// whole on the speaker, also when an effect was still sounding (the tune
// silences it first). The game runs in a child process; in one frame of play
// a hook clears the wall, loses the life or puts the player on the last
// level's cleared wall, and may start a long low effect just before. The
// speaker's recording is then read note by note.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "e2e.h"
#include "game/objects.h"
#include "game/sounds.h"
#include "game/trace.h"
#include "kit/clock.h"
#include "kit/music.h"
#include "kit/sound_timeline.h"
#include "kit/speaker.h"
#include "kit/synth.h"

namespace {

using e2e::TempDir;

enum class Moment { wallCleared, lifeLost, lastLevelCleared };

// "New Game", then Up held through the first "*** READY! ***" box and its
// tune answers the box; the quit at the end is only a backstop.
const char kScript[] = "30 key Return\n160 down Up\n400 up Up\n5000 quit\n";
constexpr int kHookFrame = 5;
// Far lower than any note of the tunes, and far longer than any of them.
constexpr int kEffectHz = 150;
const int16_t kLongEffect[] = {kEffectHz, 400, 0, 0};
// Long enough for the longest tune (158 sound clock units, 2.2 s).
constexpr int64_t kAfterMomentNs = 3'000'000'000;

struct Child {
  Moment moment;
  bool effect;
  int frames = 0;
  int64_t momentNs = -1;
  int sounding = 0;
};
Child child;

void at_frame() {
  if (++child.frames != kHookFrame) return;
  if (child.effect) fg_sounds(kLongEffect, 1);
  switch (child.moment) {
    case Moment::lifeLost:
      Died = 1;
      break;
    case Moment::lastLevelCleared:
      P->level = 12;
      [[fallthrough]];
    case Moment::wallCleared:
      P->hits.fill(0);
      P->nbricks = 0;
      DBricks.count = 0;
      break;
  }
  child.momentNs = kit::now_ns();
  child.sounding = fg_playing();
}

struct Recorded {
  int64_t momentNs = -1;  // -1: the run failed
  int sounding = 0;       // an effect sounded at the moment
};

// Plays the game in a child process; answers the moment's time on the
// emulated timeline.
Recorded record(const TempDir& dir, Moment moment, bool effect) {
  const std::string momentFile = dir.file("moment.txt");
  const auto prepare = [moment, effect] {
    child = Child{moment, effect};
    trace_set_frame_hook(at_frame);
    return kit::add_refresh_listener([](int64_t) {
      if (child.momentNs >= 0 && kit::now_ns() > child.momentNs + kAfterMomentNs) kit::request_quit();
    });
  };
  const auto report = [&momentFile] {
    e2e::write_file(momentFile, std::to_string(child.momentNs) + " " + std::to_string(child.sounding) + "\n");
  };
  Recorded out;
  if (!e2e::run_in_child(dir, kScript, 3, dir.file("sound.wav"), prepare, report)) return out;
  std::istringstream(e2e::read_file(momentFile)) >> out.momentNs >> out.sounding;
  return out;
}

// The frequency of a square wave from its sign changes, in Hz; 0 when the
// samples are silent.
double frequency(const std::vector<int16_t>& s, int64_t from, int64_t to) {
  int changes = 0;
  int sign = 0;
  for (int64_t i = from; i < to && i < static_cast<int64_t>(s.size()); ++i) {
    const int now = s[i] > 1000 ? 1 : s[i] < -1000 ? -1 : sign;
    if (sign != 0 && now != sign) ++changes;
    sign = now;
  }
  return changes / 2.0 * kit::kSampleRate / static_cast<double>(to - from);
}

struct MomentCase {
  const char* name;
  Moment moment;
  bool effect;
  const char* const* tune;
};

void PrintTo(const MomentCase& c, std::ostream* os) { *os << c.name; }

class TuneMoment : public ::testing::TestWithParam<MomentCase> {};

// Every note at its time and pitch, every rest silent, from the moment on.
TEST_P(TuneMoment, PlaysTheWholeTuneAtItsMoment) {
  const MomentCase& c = GetParam();
  TempDir dir;
  e2e::copy_data(dir);
  const Recorded recorded = record(dir, c.moment, c.effect);
  const int64_t moment = recorded.momentNs;
  ASSERT_GE(moment, 0) << "the game did not reach frame " << kHookFrame << " of play";
  ASSERT_EQ(recorded.sounding, c.effect ? 1 : 0) << "whether an effect sounded at the moment";
  const std::vector<int16_t> samples = e2e::read_wav(dir.file("sound.wav"));

  // A margin at both ends of each step keeps the edges of its neighbours out.
  constexpr int64_t kMargin = 96;
  int64_t units = 0;
  int note = 0;
  for (const kit::MusicStep& step : kit::parse_music(*c.tune)) {
    const int64_t from = kit::sample_at_or_after(0, moment + kit::sound_units_ns(units)) + kMargin;
    units += step.units;
    const int64_t to = kit::sample_at_or_after(0, moment + kit::sound_units_ns(units)) - kMargin;
    ++note;
    ASSERT_LE(to, static_cast<int64_t>(samples.size())) << "the recording ends before step " << note;
    const double heard = frequency(samples, from, to);
    if (std::abs(heard - step.frequency) > step.frequency * 0.02) {
      ADD_FAILURE() << "step " << note << " of the tune should be " << step.frequency
                    << " Hz (0: a rest), but the speaker played " << heard << " Hz";
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, TuneMoment,
    ::testing::Values(MomentCase{"LevelAfterAClearedWall", Moment::wallCleared, false, &sLevel},
                      MomentCase{"LevelOverASoundingEffect", Moment::wallCleared, true, &sLevel},
                      MomentCase{"DeadAfterALostLife", Moment::lifeLost, false, &sDead},
                      MomentCase{"DeadOverASoundingEffect", Moment::lifeLost, true, &sDead},
                      MomentCase{"WonAfterTheLastLevel", Moment::lastLevelCleared, false, &sWon},
                      MomentCase{"WonOverASoundingEffect", Moment::lastLevelCleared, true, &sWon}),
    [](const ::testing::TestParamInfo<MomentCase>& info) { return info.param.name; });

}  // namespace
