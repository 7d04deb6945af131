// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/signals.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../kit/wav_file.h"
#include "kit/clock.h"
#include "kit/wav.h"

namespace {

// Whether the thread sleeps in a call, as its /proc stat line tells.
bool sleeping(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::stringstream text;
  text << in.rdbuf();
  const std::string stat = text.str();
  const size_t end_of_name = stat.rfind(')');
  return end_of_name != std::string::npos && stat.compare(end_of_name + 2, 1, "S") == 0;
}

// A read from a pipe nobody writes, with SIGTERM sent to this thread once it
// waits there; exits with 7 when the read failed with EINTR.
void read_until_signalled() {
  signal(SIGTERM, SIG_DFL);
  host::install_quit_signals();
  int ends[2];
  if (pipe(ends) != 0) std::exit(2);
  const pid_t reader = static_cast<pid_t>(syscall(SYS_gettid));
  std::thread sender([reader] {
    const host::QuitSignalsHeld held;
    while (!sleeping(reader)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    syscall(SYS_tgkill, getpid(), reader, SIGTERM);
  });
  char byte = 0;
  const ssize_t n = read(ends[0], &byte, 1);
  const int error = errno;
  sender.join();
  std::exit(n < 0 && error == EINTR && kit::quit_requested() ? 7 : 3);
}

TEST(QuitSignals, ABlockedReadReturnsWithEintr) {
  EXPECT_EXIT(read_until_signalled(), ::testing::ExitedWithCode(7), "");
}

// The program asked to end carries on as if it never heard: a second later
// it is ended all the same, its WAV file with the sizes of what it holds.
void ignore_the_request(int number, const std::string& wav) {
  // Whatever the test runner was started with: one ignored would stay so.
  signal(number, SIG_DFL);
  host::install_quit_signals();
  static kit::WavWriter recording;
  if (!recording.open(wav.c_str())) std::exit(2);
  const std::vector<int16_t> samples(1000, 1234);
  recording.write(samples.data(), samples.size());
  raise(number);
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(QuitSignals, AProgramStillRunningASecondAfterTheRequestEndsAtOnce) {
  const std::string wav = ::testing::TempDir() + "settled-" + std::to_string(getpid()) + ".wav";
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(ignore_the_request(number, wav), ::testing::ExitedWithCode(0),
                "vortelix: still running a second after the signal to end; ending at once\n")
        << number;
    EXPECT_EQ(kit::testing::read_wav(wav), std::vector<int16_t>(1000, 1234));
  }
  std::remove(wav.c_str());
}

// A thread started while the signals are held never takes them, so they go
// to the program's thread.
TEST(QuitSignals, ThreadsStartedWhileHeldLeaveThemToTheProgramsThread) {
  sigset_t mask;
  {
    const host::QuitSignalsHeld held;
    std::thread([&mask] { pthread_sigmask(SIG_BLOCK, nullptr, &mask); }).join();
  }
  for (int number : {SIGINT, SIGTERM, SIGHUP}) EXPECT_EQ(sigismember(&mask, number), 1) << number;
  sigset_t now;
  pthread_sigmask(SIG_BLOCK, nullptr, &now);
  EXPECT_EQ(sigismember(&now, SIGTERM), 0);
}

}  // namespace
