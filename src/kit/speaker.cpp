// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/speaker.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "kit/clock.h"
#include "kit/host.h"
#include "kit/internal.h"
#include "kit/music.h"
#include "kit/sound_timeline.h"
#include "kit/synth.h"
#include "kit/wav.h"

namespace kit {
namespace {

static_assert(SpeakerStream::kSampleRate == kSampleRate, "the stream plays the synthesizer's samples");

constexpr int kLowestFrequency = 18;
// How long what has played stays on the timeline for a stream trailing the
// emulated time, with room for its host's clock to lag.
constexpr int64_t kStreamHistoryNs = 2'000'000'000;
constexpr int kBlock = 512;
// Steps last at least one sound clock unit, longer than a block, so a block
// meets only a few tones of each of the few sequences around it.
constexpr size_t kBlockTones = 64;
// A recording keeps up with the timeline about once a second, so that a
// run that ends, however long it waited in silence, has at most that much
// left to write.
constexpr int64_t kRecordEveryRefreshes = 70;

struct Recording {
  WavWriter file;
  int64_t origin_ns = 0;
  int64_t next_sample = 0;
  RefreshHandle keeping_up;
};

// Only the program's thread changes the timeline, under the lock; an audio
// thread takes the lock to read it.
std::mutex timeline_mutex;
SoundTimeline timeline;
Recording recording;
// The latest emulated time the speaker saw. A recording still open at exit
// ends there: by then the clock's host may be gone.
int64_t last_seen_ns = 0;
bool exit_hook_installed = false;
// Set and called on the program's thread only.
std::function<void()> sound_start_hook;

int64_t observe_now() {
  last_seen_ns = now_ns();
  return last_seen_ns;
}

// Samples [first, first + count) of the grid that begins at origin_ns.
void render_samples(int64_t origin_ns, int64_t first, int16_t* out, int count) {
  std::array<Tone, kBlockTones> tones;
  for (int done = 0; done < count; done += kBlock) {
    const int n = std::min(kBlock, count - done);
    const int64_t from = sample_time_ns(origin_ns, first + done - kEdgeReach - 1);
    const int64_t to = sample_time_ns(origin_ns, first + done + n + kEdgeReach + 1);
    size_t found;
    {
      std::lock_guard<std::mutex> lock(timeline_mutex);
      found = timeline.tones(from, to, tones.data(), tones.size());
    }
    synthesize(tones.data(), found, origin_ns, first + done, out + done, n);
  }
}

void record_until_sample(int64_t end_sample) {
  std::array<int16_t, kBlock> samples;
  while (recording.next_sample < end_sample) {
    const int n = static_cast<int>(std::min<int64_t>(kBlock, end_sample - recording.next_sample));
    render_samples(recording.origin_ns, recording.next_sample, samples.data(), n);
    recording.file.write(samples.data(), n);
    recording.next_sample += n;
  }
}

// Records what can no longer change before the timeline changes at `now`:
// every change happens from now on, and a sample hears kEdgeReach samples
// ahead.
void record_settled(int64_t now) {
  if (recording.file.is_open()) record_until_sample(sample_at_or_after(recording.origin_ns, now) - kEdgeReach - 1);
}

bool close_recording(int64_t until_ns) {
  recording.keeping_up.reset();
  if (!recording.file.is_open()) return true;
  record_until_sample(sample_at_or_after(recording.origin_ns, until_ns));
  return recording.file.close();
}

void forget_past(int64_t now) {
  int64_t horizon = now - kStreamHistoryNs;
  if (recording.file.is_open()) {
    horizon = std::min(horizon, sample_time_ns(recording.origin_ns, recording.next_sample - kEdgeReach - 1));
  }
  std::lock_guard<std::mutex> lock(timeline_mutex);
  timeline.forget_before(horizon);
}

void play(int64_t now, std::vector<SpeakerStep> steps, int passes, bool effect) {
  record_settled(now);
  {
    std::lock_guard<std::mutex> lock(timeline_mutex);
    timeline.play(now, std::move(steps), passes, effect);
  }
  // As soon as the sound is on the timeline: the first block a resting
  // device renders when it wakes may already reach back to its start.
  if (sound_start_hook) sound_start_hook();
  forget_past(now);
}

void stop(int64_t now) {
  record_settled(now);
  {
    std::lock_guard<std::mutex> lock(timeline_mutex);
    timeline.stop(now);
  }
  forget_past(now);
}

int32_t divisor(int frequency) { return static_cast<int32_t>(kPitHz / frequency); }

// Whether the speaker is silent from from_ns to to_ns, and near enough
// around for no sample there to hear it.
bool silent_between(int64_t from_ns, int64_t to_ns) {
  const int64_t reach = sample_time_ns(0, kEdgeReach + 1);
  Tone tone;
  std::lock_guard<std::mutex> lock(timeline_mutex);
  return timeline.tones(from_ns - reach, to_ns + reach, &tone, 1) == 0;
}

}  // namespace

bool start_wav(const char* path) {
  const int64_t now = observe_now();
  close_recording(now);
  if (path == nullptr || !recording.file.open(path)) return false;
  recording.origin_ns = now;
  recording.next_sample = 0;
  recording.keeping_up = add_refresh_listener([](int64_t refresh) {
    if (refresh % kRecordEveryRefreshes == 0) record_settled(refresh_start_ns(refresh));
  });
  if (!exit_hook_installed) {
    std::atexit([] { close_recording(last_seen_ns); });
    exit_hook_installed = true;
  }
  return true;
}

bool finish_wav(std::string* error) {
  if (close_recording(observe_now())) return true;
  if (error != nullptr) *error = recording.file.error();
  return false;
}

void on_sound_start(std::function<void()> wake) { sound_start_hook = std::move(wake); }

int64_t speaker_silent_from_ns() { return timeline.end_ns(); }

SpeakerStream::SpeakerStream(int volume_percent, int64_t margin_ns)
    : volume_percent_(std::clamp(volume_percent, 0, 100)), clock_(margin_ns) {}

void SpeakerStream::render(int16_t* out, int frames, int64_t now_ns) {
  if (frames <= 0) return;
  const int64_t error = clock_.observe(now_ns, frames);
  bool silent = false;
  if (error != 0 && error >= -StreamClock::kResyncNs && error <= StreamClock::kResyncNs) {
    const int64_t from = clock_.next_ns();
    silent = silent_between(std::min(from, from + error), std::max(from, from + error) + sample_time_ns(0, frames));
  }
  clock_.shift(StreamClock::correction(error, frames, silent));
  render_samples(clock_.origin_ns(), clock_.samples(), out, frames);
  clock_.advance(frames);
  if (volume_percent_ == 100) return;
  for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(int32_t(out[i]) * volume_percent_ / 100);
}

namespace detail {

void reset_speaker() {
  close_recording(last_seen_ns);
  std::lock_guard<std::mutex> lock(timeline_mutex);
  timeline.clear();
  last_seen_ns = 0;
}

}  // namespace detail
}  // namespace kit

void fg_sounds(const int16_t* pairs, int repetitions) {
  if (pairs == nullptr || repetitions == 0) return;
  const int64_t now = kit::observe_now();
  // A tune keeps the speaker busy too, though only a refresh listener could
  // start an effect while fg_music waits.
  if (kit::timeline.playing(now)) return;
  std::vector<kit::SpeakerStep> steps;
  for (const int16_t* p = pairs; p[0] >= kit::kLowestFrequency; p += 2) {
    steps.push_back({kit::divisor(p[0]), std::max<int32_t>(p[1], 0)});
  }
  kit::play(now, std::move(steps), repetitions, true);
}

int fg_playing() { return kit::timeline.effect_sounding(kit::observe_now()) ? 1 : 0; }

void fg_hush() {
  const int64_t now = kit::observe_now();
  if (kit::timeline.effect_sounding(now)) kit::stop(now);
}

void fg_music(const char* text) {
  if (text == nullptr) return;
  const int64_t now = kit::observe_now();
  if (kit::timeline.playing(now)) return;
  std::vector<kit::SpeakerStep> steps;
  for (const kit::MusicStep& s : kit::parse_music(text)) {
    steps.push_back({s.frequency == 0 ? 0 : kit::divisor(s.frequency), s.units});
  }
  kit::play(now, std::move(steps), 1, false);
  try {
    kit::wait_until_ns(kit::timeline.end_ns());
  } catch (const kit::QuitRequested&) {
    kit::stop(kit::observe_now());
    throw;
  }
  kit::observe_now();
}
