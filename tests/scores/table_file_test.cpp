// SPDX-License-Identifier: GPL-2.0-or-later
// The table on disk in each setup a player or a packager makes, played as a
// player without special rights: what the game reads, what it shows after a
// new high score and what is on disk afterwards.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scores/hiscores.h"

namespace fs = std::filesystem;

namespace {

const std::string kOld =
    "00900Ada\r\n00800Bob\r\n00700Cy\r\n00600Di\r\n00400Ed\r\n"
    "00300Flo\r\n00200Gus\r\n00100Hal\r\n00050Ivy\r\n00010Jo\r\n";
const std::string kOldWinner =
    "00900Ada\r\n00800Bob\r\n00700Cy\r\n00600Di\r\n00500Winner\r\n"
    "00400Ed\r\n00300Flo\r\n00200Gus\r\n00100Hal\r\n00050Ivy\r\n";
const std::string kOldAnn =
    "00900Ada\r\n00800Bob\r\n00700Cy\r\n00600Di\r\n00500Ann\r\n"
    "00400Ed\r\n00300Flo\r\n00200Gus\r\n00100Hal\r\n00050Ivy\r\n";
const std::string kOldBea =
    "00900Ada\r\n00800Bob\r\n00700Cy\r\n00600Di\r\n00450Bea\r\n"
    "00400Ed\r\n00300Flo\r\n00200Gus\r\n00100Hal\r\n00050Ivy\r\n";
const std::string kOldAnnBea =
    "00900Ada\r\n00800Bob\r\n00700Cy\r\n00600Di\r\n00500Ann\r\n"
    "00450Bea\r\n00400Ed\r\n00300Flo\r\n00200Gus\r\n00100Hal\r\n";
const std::string kDefaultsWinner =
    "00500Winner\r\n00000VORTELIX\r\n00000 was\r\n00000  written\r\n00000   by\r\n"
    "00000    its\r\n00000     authors\r\n00000----------\r\n00000Free\r\n00000 to\r\n";
const std::string kVictim = "a file of the player's own\n";

std::string label(const std::string& bytes) {
  static const std::map<std::string, std::string> known = {
      {kOld, "old"},          {kOldWinner, "old+Winner"},           {kOldAnn, "old+Ann"},
      {kOldBea, "old+Bea"},   {kOldAnnBea, "old+Ann+Bea"},          {kDefaultsWinner, "defaults+Winner"},
      {kVictim, "victim"},    {"", "empty"}};
  const auto found = known.find(bytes);
  return found != known.end() ? found->second : "unknown:" + bytes;
}

// The user the game runs as. Root ignores file modes, so a test started as
// root plays as `nobody`.
struct Player {
  bool separate = false;  // the test runs as root, the game as the player
  uid_t uid = 0;
  gid_t gid = 0;
};

Player player() {
  Player p;
  p.uid = geteuid();
  p.gid = getegid();
  if (p.uid != 0) return p;
  if (const passwd* nobody = getpwnam("nobody")) {
    p.separate = true;
    p.uid = nobody->pw_uid;
    p.gid = nobody->pw_gid;
  }
  return p;
}

// A fresh folder under /tmp with two folders the player owns: "play", the
// current directory of the game, and "other", for what links point to.
class Scratch {
 public:
  explicit Scratch(const Player& p) : player_(p) {
    // Under /tmp rather than TMPDIR: a folder every user can reach, which TMPDIR need not be.
    std::string pattern = "/tmp/vortelix-scores-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    chmod(root_.c_str(), 0755);
    dir("play", 0755);
    dir("other", 0755);
  }
  ~Scratch() {
    std::error_code ignored;
    for (const char* d : {"play", "other"}) chmod(path(d).c_str(), 0755);
    fs::remove_all(root_, ignored);
  }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }
  bool ok() const { return !root_.empty(); }

  void dir(const std::string& rel, mode_t mode, bool players = true) {
    mkdir(path(rel).c_str(), 0700);
    finish(rel, mode, players);
  }
  void file(const std::string& rel, const std::string& bytes, mode_t mode, bool players = true) {
    std::ofstream(path(rel), std::ios::binary) << bytes;
    finish(rel, mode, players);
  }
  void link(const std::string& rel, const std::string& to) {
    symlink(to.c_str(), path(rel).c_str());
    if (player_.separate) lchown(path(rel).c_str(), player_.uid, player_.gid);
  }
  // A link made by a user who is neither the player nor root.
  void strangers_link(const std::string& rel, const std::string& to) {
    symlink(to.c_str(), path(rel).c_str());
    lchown(path(rel).c_str(), player_.uid + 1, player_.gid);
  }
  void hard_link(const std::string& rel, const std::string& to) { ::link(path(to).c_str(), path(rel).c_str()); }
  void fifo(const std::string& rel) {
    mkfifo(path(rel).c_str(), 0600);
    finish(rel, 0644, true);
  }
  // A file of another user's that the player's group may write.
  void shared_file(const std::string& rel, const std::string& bytes) {
    std::ofstream(path(rel), std::ios::binary) << bytes;
    chown(path(rel).c_str(), 0, player_.gid);
    chmod(path(rel).c_str(), 0664);
  }
  void mode(const std::string& rel, mode_t mode) { chmod(path(rel).c_str(), mode); }
  void age(const std::string& rel, int seconds) {
    const timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    utimensat(AT_FDCWD, path(rel).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }

  // Every entry but the two folders themselves, one a line, in name order;
  // the process id `pid` in a name reads PID.
  std::string listing(pid_t pid) const {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      std::string rel = entry.path().lexically_relative(root_).string();
      if (rel == "play" || rel == "other") continue;
      const std::string id = std::to_string(pid);
      for (size_t at = rel.find(id); at != std::string::npos; at = rel.find(id)) rel.replace(at, id.size(), "PID");
      lines.push_back(rel + " " + describe(entry.path()));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }

 private:
  void finish(const std::string& rel, mode_t mode, bool players) {
    if (players && player_.separate) chown(path(rel).c_str(), player_.uid, player_.gid);
    chmod(path(rel).c_str(), mode);
  }
  std::string describe(const fs::path& p) const {
    struct stat st;
    lstat(p.c_str(), &st);
    if (S_ISLNK(st.st_mode)) return "-> " + fs::read_symlink(p).string();
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", st.st_mode & 0777);
    const std::string owner = st.st_uid == player_.uid ? " player" : " other";
    if (S_ISDIR(st.st_mode)) return std::string("dir ") + mode;
    if (S_ISFIFO(st.st_mode)) return std::string("fifo ") + mode;
    // A test run by the player itself lends itself the right to read.
    const bool lent = geteuid() != 0 && (st.st_mode & S_IRUSR) == 0 && chmod(p.c_str(), st.st_mode | S_IRUSR) == 0;
    std::ifstream in(p, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (lent) chmod(p.c_str(), st.st_mode & 07777);
    return mode + owner + " " + label(bytes.str());
  }

  Player player_;
  std::string root_;
};

// One copy of the game: what it answered and the table it shows afterwards.
struct Outcome {
  int load = -1;
  int update = -1;
  std::string shown;
};

struct Copy {
  long score;
  const char* name;
};

struct Case {
  const char* what;
  std::function<void(Scratch&)> setup;
  int load;    // Load's answer
  int update;  // Update's answer
  const char* shown;
  const char* listing;  // on disk afterwards
  std::vector<Copy> copies = {{500, "Winner"}};
  bool needsRoot = false;  // sets up a file of another user's
  // Run by the game's process itself before it starts.
  std::function<void()> beforeStart = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::string table_text(const HiScores& h) {
  std::string text;
  for (int i = 0; i < HiScores::kEntries; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%05d%s\r\n", static_cast<int>(h.scores[i]), h.names[i].data());
    text += line;
  }
  return text;
}

void write_all(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// Starts one copy of the game in "play" as the player: it loads the table,
// says so on `loaded`, enters its score and writes what it answered and
// shows on `result`. The test's own hold on the table, `held`, is not the
// copy's.
pid_t start_copy(const Player& p, const Scratch& scratch, const Case& c, const Copy& copy, int held, int loaded,
                 int result) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (held >= 0) close(held);
  const bool dropped = !p.separate || (setgroups(0, nullptr) == 0 && setgid(p.gid) == 0 && setuid(p.uid) == 0);
  if (!dropped || chdir(scratch.path("play").c_str()) != 0) _exit(3);
  umask(022);
  if (c.beforeStart) c.beforeStart();
  HiScores table;
  const int load = table.Load();
  write_all(loaded, "loaded\n");
  const int update = table.Update(copy.score, copy.name);
  write_all(result, std::to_string(load) + " " + std::to_string(update) + "\n" + table_text(table));
  _exit(0);
}

// Ends a copy that does not end by itself, one that hangs in a FIFO say.
bool ended(pid_t pid, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(pid, status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class TableOnDisk : public ::testing::TestWithParam<Case> {};

TEST_P(TableOnDisk, LeavesOnDiskWhatTheSetupCallsFor) {
  const Case& c = GetParam();
  const Player p = player();
  if (geteuid() == 0 && !p.separate) GTEST_SKIP() << "running as root and there is no user nobody to play as";
  if (c.needsRoot && !p.separate) GTEST_SKIP() << "a file of another user's can only be set up by root";
  Scratch scratch(p);
  ASSERT_TRUE(scratch.ok());
  c.setup(scratch);

  // With more than one copy, the table stays locked until every copy has
  // read it, so that all of them start from the same table and save at once.
  int held = -1;
  if (c.copies.size() > 1) {
    held = open(scratch.path("play/scores.dat").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
  }
  int loaded[2];
  ASSERT_EQ(pipe(loaded), 0);
  std::vector<pid_t> pids;
  std::vector<int> results;
  for (const Copy& copy : c.copies) {
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    pids.push_back(start_copy(p, scratch, c, copy, held, loaded[1], result[1]));
    close(result[1]);
    results.push_back(result[0]);
  }
  close(loaded[1]);
  std::string said;
  char ch;
  while (std::count(said.begin(), said.end(), '\n') < static_cast<long>(pids.size()) && read(loaded[0], &ch, 1) == 1) {
    said += ch;
  }
  close(loaded[0]);
  if (held >= 0) close(held);

  std::vector<Outcome> outcomes;
  for (size_t i = 0; i < pids.size(); ++i) {
    int status = 0;
    EXPECT_TRUE(ended(pids[i], &status)) << "copy " << i << " hung";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "copy " << i << " failed";
    std::istringstream text(read_all(results[i]));
    close(results[i]);
    Outcome o;
    text >> o.load >> o.update;
    text.ignore(1);
    std::ostringstream rest;
    rest << text.rdbuf();
    o.shown = label(rest.str());
    outcomes.push_back(o);
  }

  for (const Outcome& o : outcomes) {
    EXPECT_EQ(o.load, c.load);
    EXPECT_EQ(o.update, c.update);
  }
  // The copy that saved last shows the table as the file holds it.
  EXPECT_TRUE(std::any_of(outcomes.begin(), outcomes.end(), [&](const Outcome& o) { return o.shown == c.shown; }))
      << "shown: " << outcomes[0].shown;
  EXPECT_EQ(scratch.listing(pids[0]), c.listing);
}

const Case kCases[] = {
    {"Missing", [](Scratch&) {}, 0, 1, "defaults+Winner", "play/scores.dat 644 player defaults+Winner\n"},
    {"WritableFileInAWritableFolderKeepsItsMode", [](Scratch& s) { s.file("play/scores.dat", kOld, 0640); }, 1, 1,
     "old+Winner", "play/scores.dat 640 player old+Winner\n"},
    {"UnreadableFileIsNeverWritten", [](Scratch& s) { s.file("play/scores.dat", kOld, 0200); }, 0, 0,
     "defaults+Winner", "play/scores.dat 200 player old\n"},
    {"AnotherUsersPrivateFileIsNeverWritten", [](Scratch& s) { s.file("play/scores.dat", kOld, 0600, false); }, 0,
     0, "defaults+Winner", "play/scores.dat 600 other old\n", {{500, "Winner"}}, true},
    {"WriteProtectedFileStaysAsItIs", [](Scratch& s) { s.file("play/scores.dat", kOld, 0444); }, 1, 0,
     "old+Winner", "play/scores.dat 444 player old\n"},
    {"WritableFileInAReadOnlyFolderIsWrittenInPlace",
     [](Scratch& s) {
       s.file("play/scores.dat", kOld, 0644);
       s.mode("play", 0555);
     },
     1, 1, "old+Winner", "play/scores.dat 644 player old+Winner\n"},
    {"SharedFileOfAGroupKeepsItsOwner",
     [](Scratch& s) {
       s.shared_file("play/scores.dat", kOld);
       s.mode("play", 0555);
     },
     1, 1, "old+Winner", "play/scores.dat 664 other old+Winner\n", {{500, "Winner"}}, true},
    {"SharedFileInAWritableFolderKeepsItsOwner", [](Scratch& s) { s.shared_file("play/scores.dat", kOld); }, 1, 1,
     "old+Winner", "play/scores.dat 664 other old+Winner\n", {{500, "Winner"}}, true},
    {"SymlinkIntoAnotherFolderSavesToItsTarget",
     [](Scratch& s) {
       s.file("other/scores.dat", kOld, 0640);
       s.link("play/scores.dat", "../other/scores.dat");
     },
     1, 1, "old+Winner", "other/scores.dat 640 player old+Winner\nplay/scores.dat -> ../other/scores.dat\n"},
    {"ChainOfTwoLinksSavesToTheLastTarget",
     [](Scratch& s) {
       s.file("other/scores.dat", kOld, 0640);
       s.link("other/hop", "scores.dat");
       s.link("play/scores.dat", "../other/hop");
     },
     1, 1, "old+Winner",
     "other/hop -> scores.dat\nother/scores.dat 640 player old+Winner\nplay/scores.dat -> ../other/hop\n"},
    {"SymlinkIntoAReadOnlyFolderWritesItsTargetInPlace",
     [](Scratch& s) {
       s.file("other/scores.dat", kOld, 0644);
       s.mode("other", 0555);
       s.link("play/scores.dat", "../other/scores.dat");
     },
     1, 1, "old+Winner", "other/scores.dat 644 player old+Winner\nplay/scores.dat -> ../other/scores.dat\n"},
    {"HardLinkIntoAnotherFolderKeepsBothNamesOnOneTable",
     [](Scratch& s) {
       s.file("other/scores.dat", kOld, 0644);
       s.hard_link("play/scores.dat", "other/scores.dat");
     },
     1, 1, "old+Winner", "other/scores.dat 644 player old+Winner\nplay/scores.dat 644 player old+Winner\n"},
    // Planted in a folder others may write, such a link would turn the
    // player's save into a write over any file of the player's.
    {"AnotherUsersLinkIsReadButNeverWrittenThrough",
     [](Scratch& s) {
       s.file("other/scores.dat", kOld, 0644);
       s.strangers_link("play/scores.dat", "../other/scores.dat");
     },
     1, 0, "old+Winner", "other/scores.dat 644 player old\nplay/scores.dat -> ../other/scores.dat\n",
     {{500, "Winner"}}, true},
    {"DanglingSymlinkMakesItsTarget", [](Scratch& s) { s.link("play/scores.dat", "../other/new.dat"); }, 0, 1,
     "defaults+Winner", "other/new.dat 644 player defaults+Winner\nplay/scores.dat -> ../other/new.dat\n"},
    {"AFolderInItsPlace", [](Scratch& s) { s.dir("play/scores.dat", 0755); }, 0, 0, "defaults+Winner",
     "play/scores.dat dir 755\n"},
    {"AFifo", [](Scratch& s) { s.fifo("play/scores.dat"); }, 0, 0, "defaults+Winner", "play/scores.dat fifo 644\n"},
    {"ALinkToDevZero", [](Scratch& s) { s.link("play/scores.dat", "/dev/zero"); }, 0, 0, "defaults+Winner",
     "play/scores.dat -> /dev/zero\n"},
    {"APlantedTmpLink",
     [](Scratch& s) {
       s.file("play/scores.dat", kOld, 0644);
       s.file("other/victim", kVictim, 0644);
       s.link("play/scores.dat.tmp", "../other/victim");
     },
     1, 1, "old+Winner",
     "other/victim 644 player victim\nplay/scores.dat 644 player old+Winner\nplay/scores.dat.tmp -> ../other/victim\n"},
    // The names the game's own new files would take, planted by the player's
    // own process since they hold its process id.
    {"PlantedLinksAtTheNewFilesNames",
     [](Scratch& s) {
       s.file("play/scores.dat", kOld, 0644);
       s.file("other/victim", kVictim, 0644);
     },
     1, 1, "old+Winner",
     "other/victim 644 player victim\nplay/scores.dat 644 player old+Winner\n"
     "play/scores.dat.PID-0.tmp -> ../other/victim\nplay/scores.dat.PID-1.tmp -> ../other/victim\n"
     "play/scores.dat.PID-2.tmp -> ../other/victim\n",
     {{500, "Winner"}}, false,
     [] {
       for (int n = 0; n < 3; ++n) {
         const std::string name = "scores.dat." + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp";
         symlink("../other/victim", name.c_str());
       }
     }},
    // New files of copies killed while they saved. Only a file of a copy that
    // is gone, written long ago, is left over; process 999999999 never runs.
    {"NewFilesLeftByKilledCopiesAreRemoved",
     [](Scratch& s) {
       s.file("play/scores.dat", kOld, 0644);
       for (const char* left : {"play/scores.dat.999999999-0.tmp", "play/scores.dat.999999999-1.tmp",
                                "play/scores.dat.1-0.tmp", "play/scores.dat.999999999-x.tmp"}) {
         s.file(left, kOld, 0644);
         s.age(left, 3600);
       }
       s.file("play/scores.dat.999999999-2.tmp", kOld, 0644);
     },
     1, 1, "old+Winner",
     "play/scores.dat 644 player old+Winner\nplay/scores.dat.1-0.tmp 644 player old\n"
     "play/scores.dat.999999999-2.tmp 644 player old\nplay/scores.dat.999999999-x.tmp 644 player old\n"},
    {"TwoCopiesSavingAtOnceKeepBothScores", [](Scratch& s) { s.file("play/scores.dat", kOld, 0644); }, 1, 1,
     "old+Ann+Bea", "play/scores.dat 644 player old+Ann+Bea\n", {{500, "Ann"}, {450, "Bea"}}},
};

INSTANTIATE_TEST_SUITE_P(Setups, TableOnDisk, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// Four copies have read the table when it is removed, and all of them save
// at once into the folder where it was: each score must be in the table
// that is left, however the copies' saves fall, round after round.
TEST(MissingTable, CopiesSavingAtOnceKeepEveryScore) {
  const Player p = player();
  if (geteuid() == 0 && !p.separate) GTEST_SKIP() << "running as root and there is no user nobody to play as";
  const std::vector<Copy> copies = {{500, "Ann"}, {450, "Bea"}, {400, "Cy"}, {350, "Di"}};
  for (int round = 0; round < 25; ++round) {
    Scratch scratch(p);
    ASSERT_TRUE(scratch.ok());
    scratch.file("play/scores.dat", kOld, 0644);
    // Each copy loads, then waits for the go before it enters its score.
    int loaded[2];
    int go[2];
    ASSERT_EQ(pipe(loaded), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> pids;
    for (const Copy& copy : copies) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(go[1]);
        close(loaded[0]);
        const bool dropped = !p.separate || (setgroups(0, nullptr) == 0 && setgid(p.gid) == 0 && setuid(p.uid) == 0);
        if (!dropped || chdir(scratch.path("play").c_str()) != 0) _exit(3);
        HiScores table;
        if (table.Load() != 1) _exit(4);
        write_all(loaded[1], "loaded\n");
        char ch;
        [[maybe_unused]] const ssize_t n = read(go[0], &ch, 1);
        _exit(table.Update(copy.score, copy.name) == 1 ? 0 : 5);
      }
      pids.push_back(pid);
    }
    close(loaded[1]);
    close(go[0]);
    std::string said;
    char ch;
    while (std::count(said.begin(), said.end(), '\n') < static_cast<long>(copies.size()) &&
           read(loaded[0], &ch, 1) == 1) {
      said += ch;
    }
    close(loaded[0]);
    ASSERT_EQ(unlink(scratch.path("play/scores.dat").c_str()), 0);
    close(go[1]);
    for (const pid_t pid : pids) {
      int status = 0;
      EXPECT_TRUE(ended(pid, &status)) << "round " << round;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": status " << status;
    }
    std::ifstream in(scratch.path("play/scores.dat"), std::ios::binary);
    std::stringstream table;
    table << in.rdbuf();
    for (const Copy& copy : copies) {
      char line[40];
      std::snprintf(line, sizeof line, "%05ld%s\r\n", copy.score, copy.name);
      EXPECT_NE(table.str().find(line), std::string::npos) << "round " << round << " lost " << copy.name << ":\n"
                                                           << table.str();
    }
    if (HasFailure()) break;
  }
}

}  // namespace
