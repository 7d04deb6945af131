// SPDX-License-Identifier: GPL-2.0-or-later
// Everything a host sees of the kit: the interface it implements (a real
// clock to follow, or none, and a place to handle window events while the
// kit waits), the calls through which it feeds in what the player does, and
// the pages it reads out to show. The game never includes this header; what
// a player does reaches the game only through the calls below, which makes
// them the one place to record it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/video.h"

namespace kit {

class Host {
 public:
  virtual ~Host() = default;
  // True when the program's waits last as long in real time as they do in
  // emulated time, so that emulated time keeps pace with the real clock.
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

// Told on the program's thread as the speaker starts a sound, once it is
// on the timeline, so that a host whose sound device rests while the
// speaker is silent wakes it in time for the sound's first sample. Null
// (the default) tells no one; kit::reset() keeps it, as it keeps the host.
void on_sound_start(std::function<void()> wake);

// Back to the state of a fresh start: text mode, no pages, empty input,
// silent speaker, time 0, no listeners, no quit request, no input watched
// or shut out. For tests and the start of a run.
void reset();

// The BIOS clock reads `ticks` at time 0.
void set_clock_start(long ticks);

// Keyboard, by PC scan code: a key went down or up (held-key table).
void key_down(uint8_t scan);
void key_up(uint8_t scan);
// A keystroke for the BIOS buffer; dropped while the held-key handler is
// installed or when the buffer holds kBiosBufferSize keystrokes.
void key_typed(uint8_t key, uint8_t aux);
// Whether the game installed its held-key handler (fg_kbinit).
bool kb_handler_installed();

// Mouse: motion in screen pixels; `button` is the button's bit in
// fg_mousepos: 1 left, 2 right.
void set_mouse_available(bool available);
void mouse_motion(int dx, int dy);
void mouse_button(int button, bool down);
// A touch screen's tap landed on page pixel (x, y), which may lie off the
// page: where the click that comes with it (the host presses and lets go of
// the left button itself) was aimed, for the program to find (take_tap in
// kit/mouse.h).
void mouse_tap(int x, int y);
// Whether the program shows the mouse cursor (fg_mousevis).
bool mouse_visible();
// What fg_mousepos would read now, for an observer beside the program:
// unlike fg_mousepos it marks nothing as read and lets no time pass, so the
// program's own next reading is the same as without it.
void mouse_peek(int* x, int* y, int* buttons);

// Joystick 1. Disconnecting lets go of the buttons and centres the stick.
void set_joystick_present(bool present);
// The bits of the buttons held, as fg_button gives them.
void joystick_buttons(int bits);
// Each axis from -kJoystickFull to +kJoystickFull; beyond counts as full.
void joystick_axes(int x, int y);

// One of the calls above as a value, so that it can be watched, kept and
// fed again. `a` and `b` are the call's arguments in order (a flag as 0 or
// 1); the calls with one argument leave `b` at 0.
struct Input {
  enum class Kind : uint8_t {
    key_down, key_up, key_typed, mouse_available, mouse_motion, mouse_button,
    joystick_present, joystick_buttons, joystick_axes, mouse_tap,
  };
  Kind kind = Kind::key_down;
  int a = 0;
  int b = 0;
};
bool operator==(const Input& x, const Input& y);

// Applies an input the way the call it stands for does, whatever shuts the
// hosts out: how a script or a playback feeds the game.
void feed(const Input& input);
// Hears every input the kit applies, from a host or fed, in order, as it is
// applied: where a recording takes what the game is given. Null (the
// default, and after reset()) hears nothing.
void watch_input(std::function<void(const Input&)> watcher);
// Shuts the hosts' input calls out: from then on they reach `shut_out`
// instead of the game, until reset(). A playback watched in a window does
// this, so that only the recorded input plays.
void shut_out_hosts(std::function<void(const Input&)> shut_out);

// Colour values of a page, row by row from the top (kPageWidth per row).
const uint8_t* page_pixels(int page);
uint8_t pixel(int page, int x, int y);
// The page in screen colours of the current mode and palette.
void page_rgb(int page, Rgb* out);
// Changes whenever the visual page's picture may have changed (pixels,
// palette, mode or the choice of visual page).
uint64_t visual_generation();

// Where the visual picture changed. Every write that can reach the visual
// page notes its rectangle (copies, transfers, drawing on it, dissolves), and
// a flip of the page shown, a palette or a mode change marks the whole
// picture. A host that takes the changes at each refresh converts and draws
// just those parts:
//
//   kit::VisualChanges changes;
//   kit::take_visual_changes(&changes);
//   if (changes.whole) ...all of it... else for (const kit::PageRect& r : changes.rects) ...
//
// x, y of the top-left pixel, width and height; never empty, within the page.
struct PageRect {
  int x, y, w, h;
};

struct VisualChanges {
  // All of the picture may differ; `rects` is empty then.
  bool whole = false;
  // Parts that may differ; they may overlap.
  std::vector<PageRect> rects;

  bool none() const { return !whole && rects.empty(); }
};

// Hands over the changes noted since the last call and starts a new list.
// `out`'s own storage is kept for the next list, so that taking changes
// every refresh allocates nothing once the lists have grown.
void take_visual_changes(VisualChanges* out);

// The page shown.
int visual_page();
// Changes whenever a page's pixels may have changed.
uint64_t page_writes(int page);
// The page the program names as hidden (fg_sethpage): where a program that
// draws each picture out of sight, then copies it to the visual page, draws
// the next one. The visual page itself when none was named.
int hidden_page();

// The screen colour of every value a page can hold, in the current mode and
// palette: worked out again only after they change.
const std::array<Rgb, 256>& screen_colours();

// The rectangle `r` of `page` in screen colours, into `out` (a whole page's
// worth, kPageWidth a row) at the same place; the rest of `out` is left alone.
void page_rgb(int page, const PageRect& r, Rgb* out);

}  // namespace kit
