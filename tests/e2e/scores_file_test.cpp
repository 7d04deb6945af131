// SPDX-License-Identifier: GPL-2.0-or-later
// The high-score file as the program meets it: two copies of the game
// playing at once in one folder, a table that is no file at all, and where
// each kind of copy keeps it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"

namespace {

using e2e::TempDir;

const kit::Rgb kBlack = e2e::colour(0);
const kit::Rgb kWhite = e2e::colour(15);

const char kTable[] =
    "00000VORTELIX\r\n00000 was\r\n00000  written\r\n00000   by\r\n00000    its\r\n"
    "00000     authors\r\n00000----------\r\n00000Free\r\n00000 to\r\n00000  play\r\n";

// "New Game", three lives lost without a hand on the paddle, a score of 400,
// then the name; the table is shown once the name is entered.
std::string script(const std::string& name) {
  std::string s = "30 key Return\n160 down Up\n400 up Up\n";
  for (int r = 420; r < 1400; r += 50) s += std::to_string(r) + " key Up\n";
  return s + "1950 shot name-" + name + ".png\n2000 type " + name + "\n2010 key Return\n" + "2100 shot table-" +
         name + ".png\n2150 key Return\n2301 quit\n";
}

std::string table_line(const e2e::Image& shot, int j, kit::Rgb colour) {
  return e2e::text_at(shot, 9 + j, 5, 13, colour);
}

TEST(SharedTable, TwoCopiesEnteringNamesAtOnceKeepBothScores) {
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("scores.dat"), kTable);
  const std::array<std::string, 2> names = {"ACE", "BOB"};

  // The table stays locked until both copies have read it at start-up and
  // are asking for a name, so that both save into the table they started
  // with, one right after the other.
  const int held = open(dir.file("scores.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::array<e2e::Result, 2> results;
  std::array<std::thread, 2> copies;
  for (int i = 0; i < 2; ++i) {
    const std::string name = names[i];
    e2e::write_file(dir.file("script-" + name + ".txt"), script(name));
    copies[i] = std::thread([&dir, &results, i, name] {
      results[i] = e2e::run(dir, {"VORTELIX_DISPLAY=headless", "VORTELIX_SEED=5",
                                  "VORTELIX_SCRIPT=" + dir.file("script-" + name + ".txt"),
                                  "VORTELIX_TRACE=" + dir.file("trace-" + name + ".txt")});
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!(e2e::exists(dir.file("name-ACE.png")) && e2e::exists(dir.file("name-BOB.png"))) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(held);
  for (std::thread& copy : copies) copy.join();

  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(results[i].status, 0) << names[i] << ": " << results[i].err;
    const std::vector<std::string> events = e2e::events(e2e::read_trace(dir.file("trace-" + names[i] + ".txt")));
    EXPECT_NE(std::find(events.begin(), events.end(), "game-over 0"), events.end()) << names[i];
  }
  const std::string table = e2e::read_file(dir.file("scores.dat"));
  const bool aceFirst = table.rfind("00400ACE\r\n00400BOB\r\n00000VORTELIX\r\n", 0) == 0;
  const bool bobFirst = table.rfind("00400BOB\r\n00400ACE\r\n00000VORTELIX\r\n", 0) == 0;
  EXPECT_TRUE(aceFirst || bobFirst) << table;

  // The copy that saved second shows both, its own line the one chosen.
  const std::string second = aceFirst ? "BOB" : "ACE";
  const std::string first = aceFirst ? "ACE" : "BOB";
  const e2e::Image shown = e2e::read_png(dir.file("table-" + second + ".png"));
  EXPECT_EQ(table_line(shown, 0, kBlack), " 1) 00400 " + first);
  EXPECT_EQ(table_line(shown, 1, kWhite), " 2) 00400 " + second);
}

// Whether the game's thread is asleep in nanosleep: a headless run never
// sleeps but while it waits for the table's lock.
bool waiting_for_the_lock(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  in >> number;
  return number == SYS_nanosleep || number == SYS_clock_nanosleep;
}

// Anyone who may read the table can hold a shared lock on it for as long as
// they like. A quit signal while the game waits for it, just after a name
// was entered, still sees that name saved, and the game ends by itself,
// well before the last resort a second after the signal.
TEST(SharedTable, AQuitWhileAReaderHoldsTheLockSavesTheNameFirst) {
  TempDir dir;
  e2e::copy_data(dir);
  e2e::write_file(dir.file("scores.dat"), kTable);
  const int reader = open(dir.file("scores.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(flock(reader, LOCK_SH), 0);
  e2e::write_file(dir.file("script.txt"), script("ACE"));
  std::atomic<pid_t> game{0};
  e2e::Result result;
  std::thread run([&] {
    const std::vector<std::string> env = {"VORTELIX_DISPLAY=headless", "VORTELIX_SEED=5",
                                          "VORTELIX_SCRIPT=" + dir.file("script.txt")};
    result = e2e::run(dir, env, {}, [&game](pid_t pid) { game = pid; });
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while ((game == 0 || !waiting_for_the_lock(game)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool waited = game != 0 && waiting_for_the_lock(game);
  if (waited) kill(game, SIGTERM);
  run.join();
  close(reader);
  ASSERT_TRUE(waited) << "the game never waited for the lock";
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err.find("still running"), std::string::npos) << result.err;
  EXPECT_EQ(e2e::read_file(dir.file("scores.dat")).rfind("00400ACE\r\n00000VORTELIX\r\n", 0), 0u)
      << e2e::read_file(dir.file("scores.dat"));
}

struct Strange {
  const char* name;
  std::function<int(const std::string& path)> make;
  mode_t type;  // what the path still is afterwards
};

void PrintTo(const Strange& s, std::ostream* os) { *os << s.name; }

class StrangeTable : public ::testing::TestWithParam<Strange> {};

// Neither a FIFO nor an endless device holds up the start-up, and neither
// is written: the game plays with the default table.
TEST_P(StrangeTable, NeitherHangsTheStartUpNorIsWritten) {
  TempDir dir;
  e2e::copy_data(dir);
  ASSERT_EQ(GetParam().make(dir.file("scores.dat")), 0);
  const e2e::Result r = e2e::play(dir, "100 key h\n150 key Return\n250 shot table.png\n300 quit\n", 1);
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(lstat(dir.file("scores.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IFMT, GetParam().type);
  EXPECT_EQ(table_line(e2e::read_png(dir.file("table.png")), 0, kWhite), " 1) 00000 VOR");
}

INSTANTIATE_TEST_SUITE_P(
    Setups, StrangeTable,
    ::testing::Values(Strange{"Fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0644); }, S_IFIFO},
                      Strange{"LinkToDevZero",
                              [](const std::string& path) { return symlink("/dev/zero", path.c_str()); },
                              S_IFLNK}),
    [](const ::testing::TestParamInfo<Strange>& info) { return std::string(info.param.name); });

// Who plays: root ignores file modes, so a test started as root plays as
// `nobody`, in folders that user owns.
struct Player {
  bool separate = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

Player player() {
  Player p{false, geteuid(), getegid()};
  if (p.uid != 0) return p;
  if (const passwd* nobody = getpwnam("nobody")) p = {true, nobody->pw_uid, nobody->pw_gid};
  return p;
}

// Folders of one kind of copy or another under a scratch folder, all the
// player's: `copy(folder)` puts the program in it.
class Copies {
 public:
  explicit Copies(const Player& p) : player_(p) { chmod(dir_.path().c_str(), 0755); }
  Copies(const Copies&) = delete;
  Copies& operator=(const Copies&) = delete;
  ~Copies() {
    for (const std::string& m : mounts_) umount2(m.c_str(), MNT_DETACH);
  }
  // A small file system of its own at `rel`, the player's; false where
  // none can be mounted (not root, or no right to mount).
  bool small_file_system(const std::string& rel) {
    folder(rel);
    if (mount("tmpfs", path(rel).c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) return false;
    mounts_.push_back(path(rel));
    own(rel);
    return true;
  }
  bool read_only(const std::string& rel) {
    return mount("tmpfs", path(rel).c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Fills the file system at `rel` to the last byte.
  void fill(const std::string& rel) {
    const int fd = open(path(rel + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, "x", 1) > 0) {
    }
    close(fd);
  }
  std::string path(const std::string& rel) const { return dir_.file(rel); }
  void folder(const std::string& rel) {
    e2e::fs::create_directories(path(rel));
    own(rel);
  }
  void file(const std::string& rel, const std::string& bytes) {
    e2e::write_file(path(rel), bytes);
    own(rel);
  }
  void data(const std::string& rel) {
    folder(rel);
    for (const char* name : {"brick1.dat", "brick2.dat", "brick4.dat"}) {
      e2e::fs::copy_file(e2e::fs::path(VORTELIX_BINARY_DIR) / name, path(rel + "/" + name));
      own(rel + "/" + name);
    }
  }
  std::string program(const std::string& folder_rel) {
    folder(folder_rel);
    const std::string program = path(folder_rel + "/vortelix");
    e2e::fs::copy_file(e2e::fs::path(VORTELIX_BINARY_DIR) / "vortelix", program);
    own(folder_rel + "/vortelix");
    return program;
  }

  // Runs `program` as the player in `cwd` with `env` only, to its end;
  // what it says on standard error goes to home/stderr.txt.
  int run(const std::string& program, const std::string& cwd, std::vector<std::string> env) const {
    env.push_back("HOME=" + path("home"));
    env.push_back("XDG_CONFIG_HOME=" + path("home/config"));
    env.push_back("VORTELIX_DISPLAY=headless");
    env.push_back("VORTELIX_SCRIPT=" + path("script.txt"));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      const int said = open(path("home/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(quiet, 1);
      dup2(said, 2);
      const bool dropped = !player_.separate ||
                           (setgroups(0, nullptr) == 0 && setgid(player_.gid) == 0 && setuid(player_.uid) == 0);
      if (!dropped || chdir(cwd.c_str()) != 0) _exit(99);
      char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
      execve(program.c_str(), argv, envp.data());
      _exit(98);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void own(const std::string& rel) {
    if (player_.separate) lchown(path(rel).c_str(), player_.uid, player_.gid);
  }

  TempDir dir_;
  Player player_;
  std::vector<std::string> mounts_;
};

const char kPlanted[] = "12345Planted\r\n";

struct Place {
  const char* what;
  // Makes the copy and the folder it starts in; answers the program, sets
  // the folder and adds to the environment.
  std::function<std::string(Copies&, std::string* cwd, std::vector<std::string>* env)> make;
  const char* table;  // where the table is afterwards, under the scratch folder
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.what; }

class TablePlace : public ::testing::TestWithParam<Place> {};

// The game starts, shows the table and quits: the table is made where the
// rule puts it, nowhere else, and a table planted in the folder it started
// from is neither shown nor touched.
TEST_P(TablePlace, IsWithTheDataTheCopyPlaysFrom) {
  const Player p = player();
  if (geteuid() == 0 && !p.separate) GTEST_SKIP() << "running as root and there is no user nobody to play as";
  Copies copies(p);
  copies.folder("home");
  copies.folder("play");
  copies.file("play/scores.dat", kPlanted);
  copies.file("script.txt", "100 key h\n150 key Return\n250 shot " + copies.path("home/shown.png") + "\n300 quit\n");
  std::string cwd;
  std::vector<std::string> env;
  const std::string program = GetParam().make(copies, &cwd, &env);
  ASSERT_EQ(copies.run(program, copies.path(cwd), env), 0);

  const std::string table = e2e::read_file(copies.path(GetParam().table));
  EXPECT_EQ(table, kTable);
  EXPECT_EQ(table_line(e2e::read_png(copies.path("home/shown.png")), 0, kWhite), " 1) 00000 VOR");
  EXPECT_EQ(e2e::read_file(copies.path("play/scores.dat")), kPlanted);
  for (const char* elsewhere : {"home/.local/share/vortelix/scores.dat", "build/scores.dat", "game/scores.dat"}) {
    if (std::string(elsewhere) != GetParam().table) {
      EXPECT_FALSE(e2e::exists(copies.path(elsewhere))) << elsewhere;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, TablePlace,
    ::testing::Values(
        Place{"BuildCopyInAFolderOfItsData",
              [](Copies& c, std::string* cwd, std::vector<std::string>*) {
                c.data("build");
                c.data("game");
                *cwd = "game";
                return c.program("build");
              },
              "game/scores.dat"},
        Place{"BuildCopyStartedElsewhere",
              [](Copies& c, std::string* cwd, std::vector<std::string>*) {
                c.data("build");
                *cwd = "play";
                return c.program("build");
              },
              "build/scores.dat"},
        Place{"InstalledCopyStartedElsewhere",
              [](Copies& c, std::string* cwd, std::vector<std::string>*) {
                c.data(std::string("prefix/bin/") + VORTELIX_DATA_FROM_BIN);
                *cwd = "play";
                return c.program("prefix/bin");
              },
              "home/.local/share/vortelix/scores.dat"},
        Place{"NamedOutright",
              [](Copies& c, std::string* cwd, std::vector<std::string>* env) {
                c.data("build");
                c.folder("games");
                env->push_back("VORTELIX_SCORES=" + c.path("games/vortelix.scores"));
                *cwd = "play";
                return c.program("build");
              },
              "games/vortelix.scores"}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.what); });

struct FailedSave {
  const char* what;
  // Sets up the folder "game", where the game starts; false: it cannot be
  // set up on this machine.
  std::function<bool(Copies&)> make;
  int saves;  // the saves that fail in the run
  const char* reason;
};

void PrintTo(const FailedSave& f, std::ostream* os) { *os << f.what; }

class UnsavedTable : public ::testing::TestWithParam<FailedSave> {};

// "New Game", a score of 400 and a name, with the table shown after it: a
// save that fails says so in one line on standard error, naming the table
// and the reason, and the game shows what it shows when the save works.
TEST_P(UnsavedTable, SaysSoOnStandardErrorAndShowsWhatASavedOneShows) {
  const Player p = player();
  if (geteuid() == 0 && !p.separate) GTEST_SKIP() << "running as root and there is no user nobody to play as";
  const auto shown_after_the_save = [&](Copies& copies, const std::string& program) {
    std::string s = script("ACE");
    const std::string home = copies.path("home") + "/";
    for (const char* shot : {"name-ACE.png", "table-ACE.png"}) s.replace(s.find(shot), 0, home);
    copies.file("script.txt", s);
    const int status = copies.run(program, copies.path("game"), {"VORTELIX_SEED=5"});
    EXPECT_EQ(status, 0);
    return e2e::read_png(copies.path("home/table-ACE.png"));
  };

  Copies saved(p);
  saved.folder("home");
  saved.data("game");
  saved.file("game/scores.dat", kTable);
  const e2e::Image expected = shown_after_the_save(saved, saved.program("bin"));
  ASSERT_EQ(e2e::read_file(saved.path("home/stderr.txt")), "");

  Copies copies(p);
  copies.folder("home");
  if (!GetParam().make(copies)) GTEST_SKIP() << "no file system can be mounted here";
  const e2e::Image shown = shown_after_the_save(copies, copies.program("bin"));
  std::string lines;
  for (int i = 0; i < GetParam().saves; ++i) {
    lines += std::string("vortelix: the high scores were not saved to scores.dat: ") + GetParam().reason + "\n";
  }
  EXPECT_EQ(e2e::read_file(copies.path("home/stderr.txt")), lines);
  EXPECT_EQ(shown.pixels.size(), expected.pixels.size());
  EXPECT_TRUE(shown.pixels.size() == expected.pixels.size() &&
              std::equal(shown.pixels.begin(), shown.pixels.end(), expected.pixels.begin(), e2e::same));
}

INSTANTIATE_TEST_SUITE_P(
    Setups, UnsavedTable,
    ::testing::Values(
        // The default table cannot be made at the start, nor the entry saved.
        FailedSave{"FolderThatCannotBeWritten",
                   [](Copies& c) {
                     c.data("game");
                     chmod(c.path("game").c_str(), 0555);
                     return true;
                   },
                   2, "Permission denied"},
        FailedSave{"FullDisk",
                   [](Copies& c) {
                     if (!c.small_file_system("game")) return false;
                     c.data("game");
                     c.file("game/scores.dat", kTable);
                     c.fill("game");
                     return true;
                   },
                   1, "No space left on device"},
        FailedSave{"ReadOnlyFileSystem",
                   [](Copies& c) {
                     if (!c.small_file_system("game")) return false;
                     c.data("game");
                     c.file("game/scores.dat", kTable);
                     return c.read_only("game");
                   },
                   1, "Read-only file system"}),
    [](const ::testing::TestParamInfo<FailedSave>& info) { return std::string(info.param.what); });

}  // namespace
