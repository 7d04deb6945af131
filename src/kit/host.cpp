// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/host.h"

#include <utility>

#include "kit/internal.h"

namespace kit {
namespace {

// Turns each input call of a host into an Input value and applies it to the keyboard, mouse or
// joystick state, and keeps the pointer to the installed host. The calls at the end pack their
// arguments and go through from_host, which hands them either to the shut-out function or to feed.
// A script or playback calls feed directly, so its input still arrives while hosts are shut out.
Host* installed = nullptr;
std::function<void(const Input&)> input_watcher;
std::function<void(const Input&)> hosts_shut_out;

// Every input call of a host comes through here.
void from_host(const Input& input) {
  // Input diverted here never reaches feed, so the watcher does not hear it either.
  if (hosts_shut_out) {
    hosts_shut_out(input);
    return;
  }
  feed(input);
}

}  // namespace

// Only the pointer is kept and nothing here deletes it, so the host must outlive its installation.
void install_host(Host* host) { installed = host; }

Host* host() { return installed; }

// The installed host stays: a run resets the kit after the host is up. The
// clock goes last, so that the others still see the old timeline.
void reset() {
  detail::reset_speaker();
  detail::reset_video();
  detail::reset_mouse();
  detail::reset_joystick();
  detail::reset_keyboard();
  detail::reset_clock();
  // A recording or playback must register its function again after a reset.
  input_watcher = nullptr;
  hosts_shut_out = nullptr;
}

bool operator==(const Input& x, const Input& y) { return x.kind == y.kind && x.a == y.a && x.b == y.b; }

void feed(const Input& input) {
  // The watcher runs before the switch, so it still sees the state from before this input.
  if (input_watcher) input_watcher(input);
  switch (input.kind) {
    // Only the low eight bits of a code survive the cast: 300 would arrive as 44.
    case Input::Kind::key_down: detail::key_down(static_cast<uint8_t>(input.a)); break;
    case Input::Kind::key_up: detail::key_up(static_cast<uint8_t>(input.a)); break;
    case Input::Kind::key_typed:
      detail::key_typed(static_cast<uint8_t>(input.a), static_cast<uint8_t>(input.b));
      break;
    case Input::Kind::mouse_available: detail::set_mouse_available(input.a != 0); break;
    case Input::Kind::mouse_motion: detail::mouse_motion(input.a, input.b); break;
    case Input::Kind::mouse_button: detail::mouse_button(input.a, input.b != 0); break;
    case Input::Kind::joystick_present: detail::set_joystick_present(input.a != 0); break;
    case Input::Kind::joystick_buttons: detail::joystick_buttons(input.a); break;
    case Input::Kind::joystick_axes: detail::joystick_axes(input.a, input.b); break;
    case Input::Kind::mouse_tap: detail::mouse_tap(input.a, input.b); break;
  }
}

void watch_input(std::function<void(const Input&)> watcher) { input_watcher = std::move(watcher); }

void shut_out_hosts(std::function<void(const Input&)> shut_out) { hosts_shut_out = std::move(shut_out); }

void key_down(uint8_t scan) { from_host({Input::Kind::key_down, scan, 0}); }
void key_up(uint8_t scan) { from_host({Input::Kind::key_up, scan, 0}); }
void key_typed(uint8_t key, uint8_t aux) { from_host({Input::Kind::key_typed, key, aux}); }
void set_mouse_available(bool available) { from_host({Input::Kind::mouse_available, available ? 1 : 0, 0}); }
void mouse_motion(int dx, int dy) { from_host({Input::Kind::mouse_motion, dx, dy}); }
// A press of the right button travels as a = 2, b = 1, and feed turns b back into a flag.
void mouse_button(int button, bool down) { from_host({Input::Kind::mouse_button, button, down ? 1 : 0}); }
void set_joystick_present(bool present) { from_host({Input::Kind::joystick_present, present ? 1 : 0, 0}); }
void joystick_buttons(int bits) { from_host({Input::Kind::joystick_buttons, bits, 0}); }
void joystick_axes(int x, int y) { from_host({Input::Kind::joystick_axes, x, y}); }
void mouse_tap(int x, int y) { from_host({Input::Kind::mouse_tap, x, y}); }

}  // namespace kit
