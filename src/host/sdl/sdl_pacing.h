// SPDX-License-Identifier: GPL-2.0-or-later
// When the window host looks at the display, how it sleeps, and when it
// presents the picture.
//
// The kit pumps at every wait and poll, several times a frame. SDL is asked
// for its events, at most once a millisecond, only when the display has
// some, a gamepad is connected (SDL reads those itself), or to notice one
// plugged in. What comes in while the game sleeps wakes the sleep, so the
// connection itself is looked at only when the game has not slept for a
// while. A sleep blocks on the display's connection until the deadline
// (sdl_display_wait.h), so an idle game costs next to nothing and an event
// still wakes it at once.
//
// The picture: the kit notes every rectangle of the visual page that may
// have changed, and just those are converted and handed to the presenter.
// The whole window is drawn anew only when its size, its pixel layout or
// its visibility changed or it was uncovered. A game that draws its frame
// on the hidden page and waits for the retrace to copy it has the frame's
// picture complete as it starts to wait: that picture is presented then,
// a refresh or two before the copy, unless the copies so far showed
// something else (host/visual_page.h). Otherwise, as on the machine
// emulated, where the copies a frame makes right after the retrace land in
// the blanking and show in that same refresh, the picture is presented
// when the game next sleeps after its copies. Either way at most once a
// refresh; a refresh that ends without the game having slept is presented
// as the next one begins, as often as the cost of a picture allows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/geometry.h"
#include "host/present_pace.h"
#include "host/settings.h"
#include "host/visual_page.h"
#include "kit/video.h"

struct SDL_Window;

namespace host {

class DisplayWait;
class Presenter;

constexpr int64_t kNsPerMs = 1000000;

// The steady clock in nanoseconds, that the host's timing runs on.
int64_t steady_ns();

class SdlPacing {
 public:
  SdlPacing(SDL_Window* window, Present present);
  ~SdlPacing();
  SdlPacing(const SdlPacing&) = delete;
  SdlPacing& operator=(const SdlPacing&) = delete;

  // Has SDL look for events when it is due to, with `gamepads` connected;
  // the events it finds wait in SDL's queue.
  void pump_events(int gamepads);
  // Sleeps up to `wait_ns`, or until events come in; true when they woke
  // it. A sleep under a millisecond where SDL is asked to wait first calls
  // `pump`, the host's own, so what came in is handled before it.
  bool sleep(int64_t wait_ns, int gamepads, const std::function<void()>& pump);

  // Shows what changed of the visual page, or the hidden page it waits to
  // copy, unless this refresh was shown; true when a picture went to the
  // screen. A window not `shown` is drawn whole once it shows.
  bool present_if_due(Presenter& presenter, bool shown);
  // A refresh ends: whether it still wants presenting.
  bool due_at_refresh() const;
  void refresh_ended() { presented_this_refresh_ = false; }
  // The kit was reset: the page is drawn whole next time.
  void forget_page() { page_.forget(); }
  // The picture as it stands now, changes not yet shown included; it is
  // drawn whole at the next present.
  const kit::Rgb* take_page();
  const kit::Rgb* page() const { return page_.rgb(); }

 private:
  // The game waits for the retrace before a copy, and its picture may be
  // shown already.
  bool ahead_due() const;

  // Null where the display is neither X11 nor Wayland: SDL is asked to wait then.
  std::unique_ptr<DisplayWait> display_;
  // On the steady clock: when the display was last asked for its events,
  // when SDL last looked at everything it watches (the display, gamepads
  // plugged in), and when a sleep last ended.
  int64_t display_asked_ns_ = 0;
  int64_t sdl_pumped_ns_ = 0;
  int64_t slept_ns_ = 0;

  Present present_;
  // The picture shown, and what changed in it at the latest present.
  VisualPage page_;
  std::vector<Rect> changed_;
  bool presented_this_refresh_ = false;
  PresentPace pace_;
};

}  // namespace host
