// Ending the program from outside: a signal goes through the normal exit
// path, wherever the game is waiting.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "e2e.h"

namespace {

using e2e::TempDir;

struct Moment {
  const char* name;
  const char* script;  // what the game is doing when the signal comes
};

class Signal : public ::testing::TestWithParam<std::tuple<int, Moment>> {};

TEST_P(Signal, EndsTheProgramWithStatus0AndTheTableWhole) {
  const int number = std::get<0>(GetParam());
  const Moment moment = std::get<1>(GetParam());
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("script.txt"), moment.script);
  // The script's quit lies hours of emulated time away: only the signal can
  // end the run in time.
  const e2e::Result r = e2e::run(
      dir,
      {"VORTELIX_DISPLAY=headless", "VORTELIX_SEED=3", "VORTELIX_SCRIPT=" + dir.file("script.txt")}, {},
      [number](pid_t pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        kill(pid, number);
      });
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string table = e2e::read_file(dir.file("scores.dat"));
  EXPECT_EQ(table.substr(0, 15), "00000VORTELIX\r\n");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10);
  EXPECT_FALSE(e2e::exists(dir.file("scores.dat.tmp")));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, Signal,
    ::testing::Combine(::testing::Values(SIGINT, SIGTERM),
                       ::testing::Values(Moment{"menu", "90000000 quit\n"},
                                         Moment{"play", "10 key Return\n60 key Space\n90000000 quit\n"},
                                         Moment{"ready_box", "10 key Return\n90000000 quit\n"})),
    [](const ::testing::TestParamInfo<Signal::ParamType>& info) {
      return std::string(std::get<0>(info.param) == SIGINT ? "SIGINT_" : "SIGTERM_") + std::get<1>(info.param).name;
    });

}  // namespace
