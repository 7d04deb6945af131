// SPDX-License-Identifier: GPL-2.0-or-later
// The play trace: a text file (VORTELIX_TRACE) with one line for every frame
// of the play loop and a line for each turning point of a game, so that a
// headless run can be checked move by move.
//
// A frame line, written after the frame's collisions:
//   frame player level score lives nbricks dissolving paddle_x paddle_width bctr
// followed, for each ball in play in slot order, by
//   " slot:x,y,fx,fy,vx,vy,xdir,ydir,speed,touching"
// with fx, fy, vx, vy as raw 16.16 values. Frames count from 1 in each game.
//
// Event lines start with "#":
//   # mode M                   the video mode the program runs in
//   # game players N demo D   a game is set up
//   # turn P                   a turn starts
//   # wall LEVEL               play starts on a wall
//   # life-lost P
//   # won P
//   # game-over P
//   # end                      the game is over and play returns
// Players are counted from 0, as current_player counts them. Every line is
// flushed as it is written, so a run ended by exit loses nothing. A trace
// that cannot be written is given up without harm to the game, and
// trace_close tells.
#pragma once

#include <string>

// Starts the trace in a new file; false when it cannot be created.
bool trace_open(const char* path);
// Ends the trace. False, with "PATH: cannot write the trace file (REASON)"
// in `error`, when a line of it could not be written.
bool trace_close(std::string* error);

// A function called at every frame line, after the frame's collisions,
// whether or not a trace is written, so that a check beside the game sees
// the state of each frame. Null removes it.
void trace_set_frame_hook(void (*hook)());

namespace trace_detail {
extern bool enabled;
extern void (*frame_hook)();
void game(int players, int demo);
void frame();
void event(const char* name, int value);
void end();
}  // namespace trace_detail

// Each costs a test or two when no trace is written.
inline void trace_game(int players, int demo) {
  if (trace_detail::enabled) trace_detail::game(players, demo);
}
inline void trace_frame() {
  if (trace_detail::enabled || trace_detail::frame_hook != nullptr) trace_detail::frame();
}
inline void trace_event(const char* name, int value) {
  if (trace_detail::enabled) trace_detail::event(name, value);
}
inline void trace_end() {
  if (trace_detail::enabled) trace_detail::end();
}
