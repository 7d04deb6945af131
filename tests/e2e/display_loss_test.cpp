// SPDX-License-Identifier: GPL-2.0-or-later
// The X server going away under the window game (a logout, a dropped remote
// session, a restarted server): the program ends at once with a status of
// its own and its table whole, instead of hanging on the dead connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "e2e.h"
#include "xserver.h"

namespace {

using e2e::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kDisplayLostStatus = 4;

struct Moment {
  const char* name;
  std::string script;  // in window time: a refresh is a 70th of a second
  // Whether the game has reached the moment, from what it left in `dir`.
  std::function<bool(const TempDir&)> reached;
};

bool trace_has(const TempDir& dir, const std::string& text) {
  return e2e::read_file(dir.file("trace.txt")).find(text) != std::string::npos;
}

std::string every_50(const std::string& action, int from, int to) {
  std::string lines;
  for (int r = from; r <= to; r += 50) lines += std::to_string(r) + " " + action + "\n";
  return lines;
}

const Moment kMoments[] = {
    {"menu", "90000000 quit\n", [](const TempDir& d) { return trace_has(d, "# mode"); }},
    // A frame line starts with the frame's number.
    {"play", "30 key Return\n" + every_50("key Up", 420, 620) + "90000000 quit\n",
     [](const TempDir& d) { return trace_has(d, "\n1 "); }},
    // Up answers every READY box while the ball falls past the resting
    // paddle; the name is entered and saved, and the display goes while the
    // table is on the screen.
    {"after_name_entry",
     "30 key Return\n160 down Up\n400 up Up\n" + every_50("key Up", 420, 1370) +
         "2000 type ACE\n2010 key Return\n90000000 quit\n",
     [](const TempDir& d) { return e2e::read_file(d.file("scores.dat")).find("ACE") != std::string::npos; }},
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class DisplayLoss : public ::testing::TestWithParam<Moment> {};

TEST_P(DisplayLoss, EndsTheProgramAtOnceWithItsOwnStatusAndTheTableWhole) {
#ifndef VORTELIX_HAVE_SDL
  GTEST_SKIP() << "this build has no window";
#endif
  e2e::XServer x;
  if (x.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  const Moment& moment = GetParam();
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("script.txt"), moment.script);
  Clock::time_point lost{};
  bool reached = false;
  const e2e::Result r = e2e::run(
      dir,
      {"DISPLAY=" + x.display(), "VORTELIX_DISPLAY=window", "VORTELIX_AUDIO=off", "VORTELIX_SEED=5", "VORTELIX_CLOCK=0",
       "VORTELIX_SCRIPT=" + dir.file("script.txt"), "VORTELIX_TRACE=" + dir.file("trace.txt"), "VORTELIX_WAV=" + dir.file("sound.wav")},
      {}, [&](pid_t) {
        const auto give_up = Clock::now() + std::chrono::seconds(50);
        while (!(reached = moment.reached(dir)) && Clock::now() < give_up)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        x.kill();
        lost = Clock::now();
      });
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lost).count();
  ASSERT_TRUE(reached) << "the game never reached the moment";
  EXPECT_EQ(r.status, kDisplayLostStatus) << r.err;
  EXPECT_LT(took, 5000) << "the program outlived its display by " << took << " ms";
  EXPECT_NE(r.err.find("the display went away; VORTELIX ends"), std::string::npos) << r.err;
  const std::string table = e2e::read_file(dir.file("scores.dat"));
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10) << table;
  EXPECT_FALSE(e2e::exists(dir.file("scores.dat.tmp")));
  // The sound recorded so far is a finished WAV file: its header counts
  // every byte after it.
  const std::string wav = e2e::read_file(dir.file("sound.wav"));
  ASSERT_GE(wav.size(), 44u);
  uint32_t riff_size = 0;
  std::memcpy(&riff_size, wav.data() + 4, 4);
  EXPECT_EQ(riff_size, wav.size() - 8);
}

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLoss, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

}  // namespace
