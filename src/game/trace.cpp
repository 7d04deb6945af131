// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/objects.h"

namespace trace_detail {

// Writes the play trace to one open file, a line at a time. The flag enabled goes up and down with
// file, and the header's inline wrappers test it, so game, event and end use file unchecked. Each
// line passes through finish_line, which flushes it and gives the trace up on an error; failure
// then keeps the reason for trace_close.
bool enabled = false;
void (*frame_hook)() = nullptr;

namespace {

std::FILE* file = nullptr;
std::string path;
// Why the trace could not be written; empty while it could.
std::string failure;
long frames = 0;

// A trace that cannot be written is given up, and the game goes on.
void give_up(int error) {
  if (failure.empty()) failure = path + ": cannot write the trace file (" + std::strerror(error) + ")";
  std::fclose(file);
  file = nullptr;
  enabled = false;
}

void finish_line() {
  std::fputc('\n', file);
  if (std::fflush(file) != 0 || std::ferror(file)) give_up(errno);
}

void write_frame() {
  ++frames;
  std::fprintf(file, "%ld %d %d %ld %d %d %d %d %d %d", frames, current_player, P->level,
               static_cast<long>(P->score), P->lives, P->nbricks, DBricks.count, paddle.x, paddle.width, bctr);
  for (int k = 0; k < kBalls; ++k) {
    const Ball& b = ball[k];
    // Skipped slots leave no entry, so k is printed to tell which ball follows.
    if (b.active != 1) continue;
    std::fprintf(file, " %d:%d,%d,%ld,%ld,%ld,%ld,%d,%d,%d,%d", k, b.x, b.y, static_cast<long>(b.fx.value),
                 static_cast<long>(b.fy.value), static_cast<long>(b.vx.value), static_cast<long>(b.vy.value), b.xdir,
                 b.ydir, b.speed, b.touching);
  }
  finish_line();
}

}  // namespace

void game(int players, int demo) {
  frames = 0;
  std::fprintf(file, "# game players %d demo %d", players, demo);
  finish_line();
}

void frame() {
  // Tested again because a hook alone also leads here, when file may be null.
  if (enabled) write_frame();
  if (frame_hook != nullptr) frame_hook();
}

void event(const char* name, int value) {
  std::fprintf(file, "# %s %d", name, value);
  finish_line();
}

void end() {
  std::fputs("# end", file);
  finish_line();
}

}  // namespace trace_detail

void trace_set_frame_hook(void (*hook)()) { trace_detail::frame_hook = hook; }

bool trace_open(const char* path) {
  // Opened before the old file is closed, so a failure here leaves a running trace as it was.
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  if (trace_detail::file != nullptr) std::fclose(trace_detail::file);
  trace_detail::file = f;
  trace_detail::path = path;
  trace_detail::failure.clear();
  trace_detail::enabled = true;
  return true;
}

bool trace_close(std::string* error) {
  using namespace trace_detail;
  if (file != nullptr) {
    const int closed = std::fclose(file);
    // Saved at once, since later calls may change errno.
    const int reason = errno;
    file = nullptr;
    enabled = false;
    if (closed != 0 && failure.empty()) failure = path + ": cannot write the trace file (" + std::strerror(reason) + ")";
  }
  // After give_up the file is already null, so failure alone decides the answer.
  if (failure.empty()) return true;
  *error = failure;
  return false;
}
