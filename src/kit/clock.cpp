// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/clock.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <utility>

#include "kit/host.h"
#include "kit/internal.h"
#include "kit/video.h"

namespace kit {
namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;
// Nanoseconds per clock tick times the PIT rate: 65536 s, in ns.
constexpr int64_t kTickNsTimesPit = 65536 * kNsPerSecond;
// A poll that finds nothing lets this much time pass, so that an idle loop
// moves forward without skipping a refresh.
constexpr int64_t kPollStepNs = 500'000;
// Where emulated time follows the real clock, a poll that finds nothing lets
// real time alone pass, as a poll of the machine emulated takes microseconds:
// code after it may be on its way to the next retrace. Only a program that
// keeps polling with no wait between, this many times in a row, is waiting
// for input, and blocks until the next refresh or a host event.
constexpr int kPollsBeforeBlocking = 4;
// The vertical retrace occupies the first tenth of every refresh (1.43 ms at
// the VGA rate), about as long as the blanking of a real 70 Hz display.
constexpr int kRetraceTenths = 1;
constexpr uint8_t kRetraceBit = 0x08;
constexpr uint16_t kCrtStatusPort = 0x3DA;
// Beyond this an exact timeline's realtime clock moves up: see
// emulated_ns_at_real.
constexpr int64_t kMostBehindNs = 100'000'000;

static_assert(std::atomic<bool>::is_always_lock_free,
              "request_quit must be safe to call from a signal handler");
std::atomic<bool> quit{false};

struct Timeline {
  int64_t t = 0;
  // The refresh rate in millihertz; fixed when refresh 0 begins, so that
  // refresh numbers keep their meaning for the whole run.
  int64_t rate_mhz = 0;
  int64_t next_refresh = 0;
  // Where the last read of the CRT status port saw the retrace signal change
  // next; the following read first lets time run to it.
  int64_t port_edge_ns = 0;
  bool awaiting_port = false;
  long clock_start = 0;
  // Listeners run with time standing still: waits and polls they make return
  // at once.
  bool announcing = false;
  // A deque, so that a listener may add another while it runs. A listener
  // removed while they run is marked, and dropped once they are done (it
  // may be the one running).
  struct Entry {
    uint64_t id;
    RefreshListener listener;
    bool removed = false;
  };
  std::deque<Entry> listeners;
  // Polls that found nothing since the last wait.
  int idle_polls = 0;
  uint64_t waits = 0;
  std::function<void(const Moment&)> wait_hook;
  bool exact = false;
};

Timeline timeline;
// How far the realtime host's clock is ahead of an exact timeline for good:
// the stretches left out. Read by sound devices on their own threads.
std::atomic<int64_t> real_lead_ns{0};
// Not part of the timeline: ids stay unique across resets, so that a handle
// from before a reset never removes a newer listener.
uint64_t last_listener_id = 0;

void drop_removed_listeners() {
  auto& l = timeline.listeners;
  l.erase(std::remove_if(l.begin(), l.end(), [](const Timeline::Entry& e) { return e.removed; }), l.end());
}

void remove_refresh_listener(uint64_t id) {
  for (auto& entry : timeline.listeners) {
    if (entry.id == id) entry.removed = true;
  }
  if (!timeline.announcing) drop_removed_listeners();
}

int64_t current_rate_mhz() {
  if (timeline.rate_mhz != 0) return timeline.rate_mhz;
  return adapter() == Adapter::vga ? 70086 : 59920;
}

// Exact integer arithmetic from refresh 0, so that no drift accumulates.
// Whole periods of the rate and the rest are scaled apart, which keeps the
// product within 64 bits without a 128-bit division at every call.
int64_t tenth_of_refresh_ns(int64_t tenths) {
  constexpr int64_t kScale = kNsPerSecond * 100;
  const int64_t rate = current_rate_mhz();
  return tenths / rate * kScale + tenths % rate * kScale / rate;
}

int64_t retrace_end_ns(int64_t refresh) { return tenth_of_refresh_ns(refresh * 10 + kRetraceTenths); }

bool realtime_host() {
  Host* h = host();
  return h != nullptr && h->realtime();
}

struct AnnouncingGuard {
  AnnouncingGuard() { timeline.announcing = true; }
  ~AnnouncingGuard() { timeline.announcing = false; }
};

// Moves time to t_ns, announcing every refresh that begins on the way. Stops
// at the refresh during which a quit was requested.
void advance_to(int64_t t_ns) {
  while (refresh_start_ns(timeline.next_refresh) <= t_ns) {
    timeline.rate_mhz = current_rate_mhz();
    const int64_t refresh = timeline.next_refresh++;
    timeline.t = std::max(timeline.t, refresh_start_ns(refresh));
    {
      AnnouncingGuard guard;
      const size_t count = timeline.listeners.size();
      for (size_t i = 0; i < count; ++i) {
        if (!timeline.listeners[i].removed) timeline.listeners[i].listener(refresh);
      }
    }
    drop_removed_listeners();
    if (quit_requested()) return;
  }
  timeline.t = std::max(timeline.t, t_ns);
}

// Follows the real clock, unless the timeline is exact; begins refresh 0 at
// the first look at the clock.
void catch_up() {
  advance_to(realtime_host() && !timeline.exact ? std::max(timeline.t, host()->real_ns()) : timeline.t);
}

// A program that fell far behind the real clock goes on from where it
// stands, at real speed, instead of racing through what it missed.
void leave_out_stall() {
  const int64_t behind = host()->real_ns() - real_lead_ns.load() - timeline.t;
  if (behind > kMostBehindNs) real_lead_ns.fetch_add(behind - kMostBehindNs);
}

void throw_if_quit() {
  if (quit_requested()) throw QuitRequested{};
}

}  // namespace

int64_t now_ns() {
  if (!timeline.announcing) catch_up();
  return timeline.t;
}

void wait_until_ns(int64_t t_ns) {
  if (timeline.announcing) return;
  timeline.idle_polls = 0;
  ++timeline.waits;
  if (timeline.wait_hook) timeline.wait_hook(moment());
  if (Host* h = host()) h->pump();
  throw_if_quit();
  catch_up();
  if (realtime_host()) {
    if (timeline.exact) leave_out_stall();
    // Sleeping refresh by refresh lets every listener run at its own moment.
    // On an exact timeline a quit request that comes while sleeping ends the
    // wait where it stands, as it would have at the next wait.
    while (timeline.t < t_ns && !quit_requested()) {
      const int64_t step_end = std::min(t_ns, refresh_start_ns(timeline.next_refresh));
      host()->sleep_until_ns(step_end + real_lead_ns.load());
      if (timeline.exact && quit_requested()) break;
      advance_to(step_end);
    }
  } else {
    advance_to(t_ns);
  }
  throw_if_quit();
}

void wait_ns(int64_t duration_ns) { wait_until_ns(now_ns() + duration_ns); }

void poll_idle() {
  if (timeline.announcing) return;
  if (!realtime_host() || timeline.exact) {
    wait_until_ns(now_ns() + kPollStepNs);
    return;
  }
  Host* h = host();
  h->pump();
  throw_if_quit();
  const int64_t next = refresh_start_ns(timeline.next_refresh);
  if (timeline.idle_polls < kPollsBeforeBlocking) {
    ++timeline.idle_polls;
  } else {
    // Woken, the program gets as many polls again, so that a loop of a few
    // polls looks at what each refresh brought before it sleeps again.
    timeline.idle_polls = 0;
    h->sleep_until_event_ns(next);
  }
  // A poll moves time at most into the next refresh, so that a program that
  // keeps polling sees every refresh, even one the real clock has passed.
  advance_to(std::min(std::max(timeline.t, h->real_ns()), next));
  throw_if_quit();
}

int64_t current_refresh() {
  now_ns();
  return timeline.next_refresh - 1;
}

int64_t refresh_start_ns(int64_t refresh) { return tenth_of_refresh_ns(refresh * 10); }

double refresh_hz() { return static_cast<double>(current_rate_mhz()) / 1000.0; }

bool awaiting_retrace() { return timeline.awaiting_port; }

Moment moment() { return {timeline.waits, timeline.next_refresh - 1}; }

void on_wait(std::function<void(const Moment&)> hook) { timeline.wait_hook = std::move(hook); }

void keep_timeline_exact() { timeline.exact = true; }

int64_t emulated_ns_at_real(int64_t real_ns) { return real_ns - real_lead_ns.load(); }

RefreshHandle add_refresh_listener(RefreshListener listener) {
  const uint64_t id = ++last_listener_id;
  timeline.listeners.push_back({id, std::move(listener), false});
  return RefreshHandle(id);
}

RefreshHandle::RefreshHandle(RefreshHandle&& other) noexcept : id_(other.id_) { other.id_ = 0; }

RefreshHandle& RefreshHandle::operator=(RefreshHandle&& other) noexcept {
  if (this != &other) {
    reset();
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

RefreshHandle::~RefreshHandle() { reset(); }

void RefreshHandle::reset() {
  if (id_ != 0) remove_refresh_listener(id_);
  id_ = 0;
}

void set_clock_start(long ticks) { timeline.clock_start = (ticks % kTicksPerDay + kTicksPerDay) % kTicksPerDay; }

long ticks_since(long earlier) {
  const long moved = fg_getclock() - earlier;
  return moved < 0 ? moved + kTicksPerDay : moved;
}

void request_quit() { quit.store(true); }

bool quit_requested() { return quit.load(); }

namespace detail {

void reset_clock() {
  timeline = Timeline{};
  real_lead_ns.store(0);
  quit.store(false);
}

}  // namespace detail
}  // namespace kit

// The game only reads the clock beside waiting for the retrace or polling
// input, never spinning on the clock alone, so a reading lets no time pass.
long fg_getclock() {
  const int64_t ticks =
      static_cast<int64_t>(static_cast<__int128>(kit::now_ns()) * kit::kPitHz / kit::kTickNsTimesPit);
  return static_cast<long>((kit::timeline.clock_start + ticks) % kit::kTicksPerDay);
}

// Rounded up, so that waiting n ticks from the start of a tick reaches the
// start of the n-th tick after it.
void fg_waitfor(int ticks) {
  const __int128 n = std::max(ticks, 0);
  kit::wait_ns(static_cast<int64_t>((n * kit::kTickNsTimesPit + kit::kPitHz - 1) / kit::kPitHz));
}

int fg_measure() { return 25600; }

// Each read shows the signal as it is now and notes when it changes next;
// the following read first lets time run to that change. A retrace wait thus
// ends exactly at the start of a refresh, after two or three reads.
uint8_t inportb(uint16_t port) {
  if (port != kit::kCrtStatusPort) return 0xFF;
  struct Awaiting {
    Awaiting() { kit::timeline.awaiting_port = true; }
    ~Awaiting() { kit::timeline.awaiting_port = false; }
  } awaiting;
  kit::wait_until_ns(kit::timeline.port_edge_ns);
  const int64_t refresh = kit::timeline.next_refresh - 1;
  const bool in_retrace = kit::timeline.t < kit::retrace_end_ns(refresh);
  kit::timeline.port_edge_ns = in_retrace ? kit::retrace_end_ns(refresh) : kit::refresh_start_ns(refresh + 1);
  return in_retrace ? kit::kRetraceBit : 0;
}
