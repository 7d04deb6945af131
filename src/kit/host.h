// What the kit needs of the platform it runs on: a real clock to follow, or
// none (headless), and a place to handle window events while it waits.
#pragma once

#include <cstdint>

namespace kit {

class Host {
 public:
  virtual ~Host() = default;
  // True when emulated time follows the real clock.
  virtual bool realtime() const = 0;
  // Real nanoseconds since the host started; asked only of realtime hosts.
  virtual int64_t real_ns() = 0;
  // Handles pending events and blocks until the real clock reaches t_ns
  // (returns at once if it already has). Asked only of realtime hosts.
  virtual void sleep_until_ns(int64_t t_ns) = 0;
  // The same, but returns as soon as an event has come in and been handled.
  virtual void sleep_until_event_ns(int64_t t_ns) { sleep_until_ns(t_ns); }
  // Handles pending events without blocking.
  virtual void pump() = 0;
};

// The host the kit runs on; null (the default) behaves as headless.
void install_host(Host* host);
Host* host();

// Back to the state of a fresh start: text mode, no pages, empty input,
// silent speaker, time 0, no listeners, no quit request. For tests and the
// start of a run.
void reset();

}  // namespace kit
