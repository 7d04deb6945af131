// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/signals.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>

#include "kit/clock.h"
#include "kit/wav.h"

namespace host {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr unsigned kDeadlineSeconds = 1;

volatile sig_atomic_t deadline_armed = 0;

// The lines of the output files being written. A slot is taken, then given
// its line's size, then its line, so that the handler, which looks only at
// the line, never sees one without its size. A run writes a few at most.
constexpr std::size_t kOutputSlots = 8;
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<std::size_t> size{0};
  std::atomic<const char*> line{nullptr};
};
std::array<Slot, kOutputSlots> unfinished;

void say(const char* text, std::size_t size) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, size);
}

void on_deadline(int) {
  kit::settle_open_wav();
  static const char kMessage[] = "vortelix: still running a second after the signal to end; ending at once\n";
  say(kMessage, sizeof kMessage - 1);
  int status = 0;
  for (const Slot& slot : unfinished) {
    const char* line = slot.line.load();
    if (line == nullptr) continue;
    say(line, slot.size.load());
    status = 3;
  }
  _exit(status);
}

void on_quit(int) {
  kit::request_quit();
  if (deadline_armed == 0) {
    deadline_armed = 1;
    alarm(kDeadlineSeconds);
  }
}

void handle(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(number, &action, nullptr);
}

// Once the program's own exit work is done only the runtime's remains,
// which the deadline must not cut short.
void disarm_deadline() { alarm(0); }

}  // namespace

void install_quit_signals() {
  // A record written into a pipe whose reader has gone, as `| head` leaves
  // it, fails with EPIPE and is reported as any failed write is, rather
  // than the program ending at once with its files unfinished.
  signal(SIGPIPE, SIG_IGN);
  handle(SIGALRM, on_deadline);
  for (int number : kQuitSignals) {
    // One ignored when the program started stays ignored: nohup ignores
    // SIGHUP so that the program outlives its terminal, and a shell starts a
    // background job with SIGINT ignored so that ctrl-C reaches only the job
    // in front.
    struct sigaction inherited {};
    if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    handle(number, on_quit);
  }
  // Registered first, so it runs after every exit routine of the program.
  std::atexit(disarm_deadline);
}

QuitSignalsHeld::QuitSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int number : kQuitSignals) sigaddset(&held, number);
  sigaddset(&held, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

QuitSignalsHeld::~QuitSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

// Without a free slot the file goes unnamed.
UnfinishedOutput::UnfinishedOutput(const std::string& what)
    : line_("vortelix: " + what + " could not be finished\n"), slot_(kOutputSlots) {
  for (std::size_t i = 0; i < kOutputSlots; ++i) {
    if (unfinished[i].taken.exchange(true)) continue;
    unfinished[i].size.store(line_.size());
    unfinished[i].line.store(line_.c_str());
    slot_ = i;
    return;
  }
}

UnfinishedOutput::~UnfinishedOutput() {
  if (slot_ == kOutputSlots) return;
  unfinished[slot_].line.store(nullptr);
  unfinished[slot_].taken.store(false);
}

}  // namespace host
