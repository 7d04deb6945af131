// SPDX-License-Identifier: GPL-2.0-or-later
// Time of the emulated machine: the BIOS clock, delays, the CRT's vertical
// retrace, and the one timeline on which everything the program sees happens.
//
// Emulated time is counted in nanoseconds from the start of the run. A
// headless host advances it only when the program waits or polls; a window
// host lets it follow the real clock. Every wait and every poll that finds
// nothing new goes through here, so that host events are handled and a quit
// request ends the program from wherever it is waiting.
#pragma once

#include <cstdint>
#include <functional>

// BIOS clock ticks since midnight (1193180 / 65536 a second, back to 0 after
// 1573040 ticks).
long fg_getclock();
void fg_waitfor(int ticks);
// Delay units per clock tick; fits a signed 16-bit value.
int fg_measure();

// The display adapter's I/O ports; 0x3DA is the CRT status register with
// bit 3 set during the vertical retrace.
uint8_t inportb(uint16_t port);

namespace kit {

constexpr long kTicksPerDay = 1573040;
constexpr int64_t kPitHz = 1193180;

int64_t now_ns();
void wait_until_ns(int64_t t_ns);
void wait_ns(int64_t duration_ns);
// A poll found nothing new: let a little emulated time pass.
void poll_idle();

// The refresh that began last (refresh 0 begins at time 0), and when one begins.
int64_t current_refresh();
int64_t refresh_start_ns(int64_t refresh);
double refresh_hz();

// True while the program waits for the CRT status port to change: a retrace
// wait, within which a host's sleeps and the refresh listeners run.
bool awaiting_retrace();

// Where the program stands in its timeline: the waits and polls begun since
// the run started (host input arrives only within them), and the refresh
// that began last, -1 before refresh 0. Reading it lets no time pass.
struct Moment {
  uint64_t wait = 0;
  int64_t refresh = -1;
};
Moment moment();
// Called at the start of every wait and poll, before the host handles its
// events, with the moment that wait begins; a playback feeds its recorded
// input there. kit::reset() removes it.
void on_wait(std::function<void(const Moment&)> hook);

// Makes the timeline exact until kit::reset(): on a realtime host too,
// emulated time then moves only as the program waits and polls, by the
// steps a headless run takes, and a wait lasts until the real clock reaches
// its end. The program's timeline, every wait and every reading of the
// clock, is then the same in a window as headless, given the same input at
// the same waits: what a recording needs to play back exactly. (Otherwise
// a realtime host lets emulated time follow its clock, and an idle poll
// sleep until something can happen.)
void keep_timeline_exact();

// On a realtime host: the emulated time a reading of the host's clock stands
// for. The two run together, except that once an exact timeline falls
// behind the real clock by more than a tenth of a second (the program was
// stopped, the machine stalled) the stretch it lost is left out rather than
// raced through. Safe to call from another thread, such as a sound device's.
int64_t emulated_ns_at_real(int64_t real_ns);

// Called at the start of every emulated refresh, in order, none skipped.
using RefreshListener = std::function<void(int64_t refresh)>;

// Keeps a refresh listener registered for as long as it lives: destroying
// it (or reset()) removes the listener, also from within a listener, which
// then is not called again. kit::reset() forgets every listener; a handle
// left from before does nothing then.
class RefreshHandle {
 public:
  RefreshHandle() = default;
  RefreshHandle(RefreshHandle&& other) noexcept;
  RefreshHandle& operator=(RefreshHandle&& other) noexcept;
  RefreshHandle(const RefreshHandle&) = delete;
  RefreshHandle& operator=(const RefreshHandle&) = delete;
  ~RefreshHandle();
  void reset();

 private:
  friend RefreshHandle add_refresh_listener(RefreshListener listener);
  explicit RefreshHandle(uint64_t id) : id_(id) {}
  // 0: nothing registered.
  uint64_t id_ = 0;
};

// Listeners run in the order they were added.
[[nodiscard]] RefreshHandle add_refresh_listener(RefreshListener listener);

// How far the clock has moved on since it read `earlier`, counting on past
// midnight, where the BIOS count starts again from 0. Whole days are not
// counted: the clock cannot tell them.
long ticks_since(long earlier);

// Ends the program through its normal exit path at the next wait or poll:
// safe to call from a signal handler.
void request_quit();
bool quit_requested();
// Thrown by waits and polls once a quit was requested; caught by main.
struct QuitRequested {};

}  // namespace kit
