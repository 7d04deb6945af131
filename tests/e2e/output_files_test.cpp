// SPDX-License-Identifier: GPL-2.0-or-later
// The files a run writes for checking it: one that cannot be written is
// reported at the end, and the game goes on as if it had been.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"

namespace {

using e2e::TempDir;

// A game with points, then the menu again.
const char kScript[] =
    "30 key Return\n160 down Up\n400 up Up\n500 key Escape\n800 shot menu.png\n801 quit\n";

e2e::Result run_with(const TempDir& dir, const std::vector<std::string>& outputs) {
  e2e::write_file(dir.file("script.txt"), kScript);
  std::vector<std::string> env = {"VORTELIX_DISPLAY=headless", "VORTELIX_SEED=5",
                                  "VORTELIX_SCRIPT=" + dir.file("script.txt")};
  env.insert(env.end(), outputs.begin(), outputs.end());
  return e2e::run(dir, env);
}

struct Output {
  const char* variable;
  const char* what;
};

class OutputOnAFullDevice : public ::testing::TestWithParam<Output> {};

TEST_P(OutputOnAFullDevice, IsReportedWithStatus3AndHarmsNothingElse) {
  TempDir full;
  e2e::copy_data(full);
  const std::vector<std::string> others = {"VORTELIX_TRACE=trace.txt", "VORTELIX_FRAMES=frames.txt",
                                           "VORTELIX_WAV=sound.wav"};
  std::vector<std::string> outputs;
  for (const std::string& o : others) {
    if (o.rfind(GetParam().variable, 0) != 0) outputs.push_back(o);
  }
  outputs.push_back(std::string(GetParam().variable) + "=/dev/full");
  const e2e::Result r = run_with(full, outputs);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, std::string("vortelix: /dev/full: cannot write the ") + GetParam().what +
                       " (No space left on device)\n");

  // The same run with every file written: the game and the other files are
  // the same.
  TempDir whole;
  e2e::copy_data(whole);
  const e2e::Result w = run_with(whole, others);
  ASSERT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(e2e::read_file(full.file("menu.png")), e2e::read_file(whole.file("menu.png")));
  EXPECT_EQ(e2e::read_file(full.file("scores.dat")), e2e::read_file(whole.file("scores.dat")));
  for (const char* name : {"trace.txt", "frames.txt", "sound.wav"}) {
    if (e2e::exists(full.file(name))) {
      EXPECT_EQ(e2e::read_file(full.file(name)), e2e::read_file(whole.file(name))) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OutputOnAFullDevice,
                         ::testing::Values(Output{"VORTELIX_TRACE", "trace file"},
                                           Output{"VORTELIX_FRAMES", "frames log"},
                                           Output{"VORTELIX_WAV", "WAV file"},
                                           Output{"VORTELIX_RECORD", "recording"}),
                         [](const ::testing::TestParamInfo<Output>& info) {
                           return std::string(info.param.variable).substr(9);
                         });

TEST(OutputFiles, AllOnAFullDeviceAreEachReported) {
  TempDir dir;
  e2e::copy_data(dir);
  const e2e::Result r =
      run_with(dir, {"VORTELIX_TRACE=/dev/full", "VORTELIX_FRAMES=/dev/full", "VORTELIX_WAV=/dev/full"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err,
            "vortelix: /dev/full: cannot write the frames log (No space left on device)\n"
            "vortelix: /dev/full: cannot write the WAV file (No space left on device)\n"
            "vortelix: /dev/full: cannot write the trace file (No space left on device)\n");
}

// A file named with control and non-ASCII bytes is named in plain text.
TEST(OutputFiles, AStrangeNameIsReportedAsPlainText) {
  const struct {
    const char* variable;
    const char* what;
  } cases[] = {{"VORTELIX_TRACE", "trace file"}, {"VORTELIX_FRAMES", "frames log"}, {"VORTELIX_WAV", "WAV file"}};
  for (const auto& c : cases) {
    TempDir dir;
    e2e::copy_data(dir);
    const std::string name = dir.file("full\x1b[2J\xc3\xa9.out");
    std::filesystem::create_symlink("/dev/full", name);
    const e2e::Result r = run_with(dir, {std::string(c.variable) + "=" + name});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "vortelix: " + dir.file("full\\x1b[2J\\xc3\\xa9.out") + ": cannot write the " + c.what +
                         " (No space left on device)\n");
  }
}

// A trace piped into a reader that stops reading, as `| head` does: the
// writes fail there as on a full device, and the run ends as it would with
// every file written, save for the status.
TEST(OutputFiles, IntoAPipeWhoseReaderLeftIsReportedWithStatus3) {
  TempDir piped;
  e2e::copy_data(piped);
  const std::string fifo = piped.file("trace.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The game's open waits for this reader, which leaves at once.
  std::thread reader([&fifo] {
    const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) close(fd);
  });
  const e2e::Result r = run_with(piped, {"VORTELIX_TRACE=" + fifo, "VORTELIX_WAV=sound.wav"});
  reader.join();
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "vortelix: " + fifo + ": cannot write the trace file (Broken pipe)\n");

  TempDir whole;
  e2e::copy_data(whole);
  const e2e::Result w = run_with(whole, {"VORTELIX_TRACE=trace.txt", "VORTELIX_WAV=sound.wav"});
  ASSERT_EQ(w.status, 0) << w.err;
  for (const char* name : {"menu.png", "sound.wav", "scores.dat"}) {
    EXPECT_TRUE(e2e::read_file(piped.file(name)) == e2e::read_file(whole.file(name))) << name;
  }
}

}  // namespace
