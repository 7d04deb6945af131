// SPDX-License-Identifier: GPL-2.0-or-later
// Ending the program from outside: a signal goes through the normal exit
// path, wherever the game is waiting, and leaves every file whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "e2e.h"

namespace {

using e2e::TempDir;

// Polls until `reached` holds, for at most `limit`.
bool wait_for(const std::function<bool()>& reached, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!reached()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool trace_has(const std::string& path, const std::function<bool(const std::string&)>& wanted) {
  std::istringstream in(e2e::read_file(path));
  std::string line;
  while (std::getline(in, line)) {
    if (wanted(line)) return true;
  }
  return false;
}

bool trace_has(const std::string& path, const std::string& event) {
  return trace_has(path, [&event](const std::string& line) { return line == event; });
}

// A frame line starts with its frame number.
bool trace_has_a_frame(const std::string& path) {
  return trace_has(path, [](const std::string& line) { return !line.empty() && line[0] != '#'; });
}

uint32_t le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Both sizes of the header describe the file as it is.
void expect_whole_wav(const std::string& path) {
  const std::string wav = e2e::read_file(path);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le32(wav, 40), wav.size() - 44);
}

void expect_whole_table(const TempDir& dir) {
  const std::string table = e2e::read_file(dir.file("scores.dat"));
  EXPECT_EQ(table.substr(0, 15), "00000VORTELIX\r\n");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10);
  // No new file of the table's is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().filename().string().rfind("scores.dat.", 0), 0u) << entry.path();
  }
}

struct Moment {
  const char* name;
  const char* script;  // what the game is doing when the signal comes
  // What shows, in the directory, that the game does it.
  bool (*reached)(const TempDir& dir);
};

void PrintTo(const Moment& moment, std::ostream* os) { *os << moment.name; }

const char kUps[] =
    "420 key Up\n470 key Up\n520 key Up\n570 key Up\n620 key Up\n670 key Up\n720 key Up\n770 key Up\n"
    "820 key Up\n870 key Up\n920 key Up\n970 key Up\n1020 key Up\n1070 key Up\n1120 key Up\n1170 key Up\n"
    "1220 key Up\n1270 key Up\n1320 key Up\n1370 key Up\n";

const Moment kMoments[] = {
    {"menu", "100 shot menu.png\n90000000 quit\n",
     [](const TempDir& dir) { return e2e::exists(dir.file("menu.png")); }},
    {"play", "30 key Return\n160 down Up\n400 up Up\n90000000 quit\n",
     [](const TempDir& dir) { return trace_has_a_frame(dir.file("trace.txt")); }},
    {"ready_box", "30 key Return\n90000000 quit\n",
     [](const TempDir& dir) { return trace_has(dir.file("trace.txt"), "# wall 1"); }},
    // Three lives lost with a score that enters the table: the name is asked.
    {"name_entry", nullptr, [](const TempDir& dir) { return e2e::exists(dir.file("name.png")); }},
};

std::string script_of(const Moment& moment) {
  if (moment.script != nullptr) return moment.script;
  return std::string("30 key Return\n160 down Up\n400 up Up\n") + kUps + "1950 shot name.png\n90000000 quit\n";
}

class Signal : public ::testing::TestWithParam<std::tuple<int, Moment>> {};

TEST_P(Signal, EndsTheProgramWithStatus0AndEveryFileWhole) {
  const int number = std::get<0>(GetParam());
  const Moment moment = std::get<1>(GetParam());
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("script.txt"), script_of(moment));
  bool reached = false;
  // The script's quit lies hours of emulated time away: only the signal can
  // end the run in time.
  const e2e::Result r = e2e::run(dir,
                                 {"VORTELIX_DISPLAY=headless", "VORTELIX_SEED=5",
                                  "VORTELIX_SCRIPT=" + dir.file("script.txt"),
                                  "VORTELIX_TRACE=" + dir.file("trace.txt"), "VORTELIX_WAV=" + dir.file("sound.wav")},
                                 {}, [&](pid_t pid) {
                                   reached = wait_for([&] { return moment.reached(dir); });
                                   kill(pid, number);
                                 });
  ASSERT_TRUE(reached) << moment.name;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  expect_whole_table(dir);
  expect_whole_wav(dir.file("sound.wav"));
  EXPECT_EQ(e2e::read_file(dir.file("trace.txt")).back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Moments, Signal, ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP),
                                                             ::testing::ValuesIn(kMoments)),
                         [](const ::testing::TestParamInfo<Signal::ParamType>& info) {
                           const int number = std::get<0>(info.param);
                           const char* name = number == SIGINT ? "SIGINT_" : number == SIGTERM ? "SIGTERM_" : "SIGHUP_";
                           return std::string(name) + std::get<1>(info.param).name;
                         });

// Whether the process sleeps in opening a file, as its /proc stat and
// syscall lines tell; the loader's openings of the program's libraries
// do not sleep.
bool opening(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string stat = e2e::read_file(proc + "/stat");
  const size_t end_of_name = stat.rfind(')');
  if (end_of_name == std::string::npos || stat.compare(end_of_name + 2, 1, "S") != 0) return false;
  std::istringstream in(e2e::read_file(proc + "/syscall"));
  long number = -1;
  in >> number;
  return number == SYS_openat || number == SYS_open;
}

// Whether the process sleeps in a call, as its /proc stat line tells.
bool sleeping(pid_t pid) {
  const std::string stat = e2e::read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t end_of_name = stat.rfind(')');
  return end_of_name != std::string::npos && stat.compare(end_of_name + 2, 1, "S") == 0;
}

// The WAV file's header, and its size as it stands, without reading hours
// of silence.
void expect_header_matches(const std::string& path) {
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  const std::string head = e2e::read_file(path).substr(0, 44);
  ASSERT_EQ(head.size(), 44u);
  EXPECT_EQ(le32(head, 4), st.st_size - 8);
  EXPECT_EQ(le32(head, 40), st.st_size - 44);
}

// Headless, the game waits at the READY box for a line hours of emulated
// time away, and runs through them far faster than real time; a signal
// ends the run where it stands, with the sound of those hours already
// written, and no last resort.
TEST(SignalWhileWaitingForAFarLine, EndsAtOnceWithTheSoundWhole) {
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("script.txt"), "30 key Return\n600000 shot far.png\n90000000 quit\n");
  bool reached = false;
  const e2e::Result r = e2e::run(dir,
                                 {"VORTELIX_DISPLAY=headless", "VORTELIX_SEED=5", "VORTELIX_CLOCK=0",
                                  "VORTELIX_SCRIPT=" + dir.file("script.txt"), "VORTELIX_WAV=" + dir.file("sound.wav")},
                                 {}, [&](pid_t pid) {
                                   // Hours of emulated time take a while in the sanitizer build.
                                   reached = wait_for([&] { return e2e::exists(dir.file("far.png")); },
                                                      std::chrono::seconds(150));
                                   kill(pid, SIGTERM);
                                 });
  ASSERT_TRUE(reached);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  expect_header_matches(dir.file("sound.wav"));
}

// A WAV file or a recording into a pipe whose reader stopped reading: the
// program cannot finish it, and the last resort names it and ends with
// status 3.
TEST(SignalWhileAnOutputStalls, NamesTheFileWithStatus3) {
  for (const char* variable : {"VORTELIX_WAV", "VORTELIX_RECORD"}) {
    TempDir dir;
    e2e::copy_data(dir);
    const std::string fifo = dir.file("out.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    e2e::write_file(dir.file("script.txt"), "30 key Return\n90000000 quit\n");
    // The game's open waits for this reader, which then reads nothing.
    int reader = -1;
    std::thread opener([&] {
      reader = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
      if (reader >= 0) fcntl(reader, F_SETPIPE_SZ, 4096);
    });
    bool stalled = false;
    const e2e::Result r = e2e::run(dir,
                                   {"VORTELIX_DISPLAY=headless", "VORTELIX_SEED=5",
                                    "VORTELIX_SCRIPT=" + dir.file("script.txt"), std::string(variable) + "=" + fifo},
                                   {}, [&](pid_t pid) {
                                     opener.join();
                                     stalled = wait_for([&] { return sleeping(pid); });
                                     kill(pid, SIGTERM);
                                   });
    if (reader >= 0) close(reader);
    ASSERT_TRUE(stalled) << variable;
    EXPECT_EQ(r.status, 3) << variable << ": " << r.err;
    EXPECT_NE(r.err.find("vortelix: " + fifo + ": "), std::string::npos) << variable << ": " << r.err;
  }
}

// Whether `number` waits to be taken by the process.
bool pending(pid_t pid, int number) {
  std::istringstream in(e2e::read_file("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0) continue;
    if ((std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1) return true;
  }
  return false;
}

// A frames log that is a pipe nobody reads keeps its opening waiting; the
// signal makes it fail, and the program ends as it does for a log it
// cannot create.
TEST(SignalWhileACallBlocks, EndsTheProgramAtOnce) {
  for (int number : {SIGTERM, SIGHUP}) {
    TempDir dir;
    e2e::copy_data(dir);
    const std::string frames = dir.file("frames.log");
    ASSERT_EQ(mkfifo(frames.c_str(), 0600), 0);
    e2e::write_file(dir.file("script.txt"), "90000000 quit\n");
    bool blocked = false;
    const e2e::Result r = e2e::run(
        dir, {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + dir.file("script.txt"), "VORTELIX_FRAMES=" + frames},
        {}, [&](pid_t pid) {
          blocked = wait_for([&] { return opening(pid); });
          kill(pid, number);
        });
    ASSERT_TRUE(blocked);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "vortelix: " + frames + ": cannot create the frames log (Interrupted system call)\n");
  }
}

// A signal ignored when the program starts, as nohup leaves SIGHUP and a
// shell leaves SIGINT for a job it starts in the background, stays ignored:
// the signal comes while the game waits for a reader of its frames log, and
// once the log is read the game goes on and ends by its script.
TEST(SignalIgnoredAtTheStart, StaysIgnored) {
  for (int number : {SIGHUP, SIGINT}) {
    TempDir dir;
    e2e::copy_data(dir);
    const std::string frames = dir.file("frames.log");
    ASSERT_EQ(mkfifo(frames.c_str(), 0600), 0);
    e2e::write_file(dir.file("script.txt"), "100 shot menu.png\n101 quit\n");
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(number, &ignore, &before);
    bool blocked = false;
    bool read_to_the_end = false;
    const e2e::Result r = e2e::run(
        dir, {"VORTELIX_DISPLAY=headless", "VORTELIX_SCRIPT=" + dir.file("script.txt"), "VORTELIX_FRAMES=" + frames},
        {}, [&](pid_t pid) {
          sigaction(number, &before, nullptr);
          blocked = wait_for([&] { return opening(pid); });
          kill(pid, number);
          // A signal the game takes is pending until its opening has given
          // up; an ignored one never is. Only then may a reader come.
          wait_for([&] { return !pending(pid, number); });
          // The game counts as the pipe's writer while its opening waits,
          // so the reads end when it closes the log, or at once had the
          // opening failed.
          const int fd = open(frames.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd < 0) return;
          fcntl(fd, F_SETFL, 0);
          std::array<char, 4096> buffer;
          ssize_t n = 0;
          while ((n = read(fd, buffer.data(), buffer.size())) > 0) {
          }
          read_to_the_end = n == 0;
          close(fd);
        },
        "", {number});
    ASSERT_TRUE(blocked) << number;
    EXPECT_TRUE(read_to_the_end) << number;
    EXPECT_EQ(r.status, 0) << number << ": " << r.out << r.err;
    EXPECT_TRUE(e2e::exists(dir.file("menu.png"))) << number;
  }
}

}  // namespace
