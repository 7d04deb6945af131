// SPDX-License-Identifier: GPL-2.0-or-later
// Where a realtime audio stream stands on the emulated timeline, kept in step
// with the device that pulls it.
//
// The device asks for blocks of samples on its own sample clock; the
// emulated time of each call follows the system clock. The two differ a
// little in rate and a lot in the moment a call comes (a callback may run a
// few milliseconds late). The clock keeps, over its last kWindow calls, the
// earliest moment a call came for the number of samples asked so far: that
// is when the device truly wanted them, free of the callbacks' lateness. A
// block ends `margin` before that moment, so that whatever the program
// started up to then is known when it is rendered.
//
// The stream's samples are a grid on the emulated timeline: sample k is at
// origin + k / kSampleRate. A correction moves the grid's origin: all at once
// where nothing sounds across the move, otherwise by at most kSlewPpm of the
// block's length (a tone plays a thousandth off pitch for a while), and all
// at once again when the stream is further off than kResyncNs (after the
// clock jumped, or at the first call). A device that ran dry for a moment
// plays on that much later; the stream follows in the next silence, rather
// than skip part of a sound. A device that stopped asking for a while (its
// host let it rest in a silence) has run dry: after restart() the stream is
// placed afresh at the next call, as deep in the device's queue as it was
// before.
#pragma once

#include <array>
#include <cstdint>

namespace kit {

class StreamClock {
 public:
  static constexpr int kWindow = 64;
  static constexpr int64_t kSlewPpm = 1000;
  static constexpr int64_t kResyncNs = 100'000'000;
  // Smaller errors are left alone while a sound plays.
  static constexpr int64_t kSlewDeadbandNs = 500'000;

  explicit StreamClock(int64_t margin_ns) : margin_ns_(margin_ns) {}

  // A call at now_ns for `frames` samples: notes it, and answers how far the
  // block would begin from where it belongs if the stream played on
  // (positive: the stream lags).
  int64_t observe(int64_t now_ns, int frames);
  // The correction for an error, as the rules above give it; `silent` tells
  // whether the speaker is silent across the move and the block.
  static int64_t correction(int64_t error_ns, int frames, bool silent);
  void shift(int64_t ns) { origin_ns_ += ns; }
  // The device stopped asking for a while (in a silence) and asks again:
  // what the calls before told of its clock no longer holds, however short
  // the stop, since a device without a queue ran dry at once. The next call
  // moves the stream where its block belongs, all at once, and answers 0.
  //
  // A device with a queue plays the first block it is given after running
  // dry at once, and asks for more in a burst, deeper than the queue it then
  // keeps; its later calls come the queue's depth before it plays what they
  // ask for. Placed at its first call alone, the stream would be heard
  // sooner than ever after, and would fall back by the depth in its first
  // silence, lengthening that. So the block after a restart ends the margin
  // and the depth the device kept before its rest ahead of the call, and for
  // kWindow calls no call counts as sooner than that: the burst's blocks
  // are then rendered up to its excess over the depth ahead of the call, a
  // sound just begun being already on the timeline to its end (only a hush
  // that soon is heard late).
  void restart() { restarting_ = true; }
  // The block is rendered: `frames` samples on.
  void advance(int frames) { samples_ += frames; }

  int64_t origin_ns() const { return origin_ns_; }
  // Samples rendered so far: the index of the next one on the grid.
  int64_t samples() const { return samples_; }
  // The emulated time of the next sample.
  int64_t next_ns() const;

 private:
  int64_t earliest() const;

  int64_t margin_ns_;
  int64_t origin_ns_ = 0;
  int64_t samples_ = 0;
  // The moment of each recent call less the nominal duration of the samples
  // asked before it: the device's clock as seen by each call.
  std::array<int64_t, kWindow> starts_{};
  int calls_ = 0;
  bool restarting_ = false;
  // The first call since the calls were last cleared, whether a restart
  // cleared them, and the depth of the device's queue: how much sooner than
  // the first the earliest of the calls kWindow to 2 kWindow after the last
  // clearing came, which holds no burst.
  int64_t first_start_ = 0;
  bool restarted_ = false;
  int64_t depth_ns_ = 0;
};

}  // namespace kit
