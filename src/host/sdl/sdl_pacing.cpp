// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_pacing.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/sdl/sdl_display_wait.h"
#include "host/sdl/sdl_present.h"
#include "kit/clock.h"

namespace host {

namespace {

// SDL also watches for gamepads plugged in; with none connected it is asked
// this often, events or not.
constexpr int64_t kHotplugNs = 250 * kNsPerMs;
// A game that has not slept for this long is busy: its pumps look at the
// display's connection.
constexpr int64_t kBusyNs = 5 * kNsPerMs;

}  // namespace

int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SdlPacing::SdlPacing(SDL_Window* window, Present present) : display_(DisplayWait::open(window)), present_(present) {}

SdlPacing::~SdlPacing() = default;

void SdlPacing::pump_events(int gamepads) {
  const int64_t now = steady_ns();
  if (now - display_asked_ns_ < kNsPerMs) return;
  const bool ask = now - slept_ns_ >= kBusyNs;
  display_asked_ns_ = now;
  if (!display_ || gamepads > 0 || now - sdl_pumped_ns_ >= kHotplugNs || display_->pending(ask)) {
    SDL_PumpEvents();
    sdl_pumped_ns_ = now;
  }
}

// On X11 or Wayland with no gamepad, one ppoll of the connection sleeps to the
// nanosecond. Elsewhere SDL_WaitEventTimeout asks the display for events
// before it blocks and returns as soon as there are any, in whole
// milliseconds rounded down; the rest is slept exactly.
bool SdlPacing::sleep(int64_t wait_ns, int gamepads, const std::function<void()>& pump) {
  bool woken = false;
  if (display_ && gamepads == 0) {
    woken = display_->wait_ns(std::clamp<int64_t>(sdl_pumped_ns_ + kHotplugNs - steady_ns(), 0, wait_ns));
    if (woken || steady_ns() - sdl_pumped_ns_ >= kHotplugNs) {
      SDL_PumpEvents();
      sdl_pumped_ns_ = steady_ns();
    }
  } else if (wait_ns < kNsPerMs) {
    pump();
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait_ns));
  } else {
    woken = SDL_WaitEventTimeout(nullptr, int(std::min<int64_t>(wait_ns / kNsPerMs, 1000)));
  }
  slept_ns_ = display_asked_ns_ = steady_ns();
  return woken;
}

bool SdlPacing::ahead_due() const { return present_ == Present::early && kit::awaiting_retrace(); }

bool SdlPacing::present_if_due(Presenter& presenter, bool shown) {
  if (presented_this_refresh_) return false;
  if (!shown) {
    page_.forget();
    return false;
  }
  if (!page_.known()) presenter.invalidate();
  const int64_t began = steady_ns();
  if (ahead_due()) {
    page_.take_ahead(&changed_);
  } else {
    page_.take_changes(&changed_);
  }
  const int64_t before = presenter.presents();
  presenter.show(page_.rgb(), changed_);
  if (presenter.presents() == before) return false;
  presented_this_refresh_ = true;
  pace_.presented(began, steady_ns());
  return true;
}

bool SdlPacing::due_at_refresh() const {
  return !presented_this_refresh_ && (page_.may_have_changed() || ahead_due()) && pace_.may_present(steady_ns());
}

const kit::Rgb* SdlPacing::take_page() {
  page_.take_changes(&changed_);
  return page_.rgb();
}

}  // namespace host
