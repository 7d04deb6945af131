// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/hiscores.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every test runs in a fresh directory of its own, since the table lives in
// the current directory.
class HiScoresTest : public ::testing::Test {
 protected:
  // Remembers the old directory before leaving it. mkdtemp writes the unique name over the X's in
  // the string itself, so it needs a writable buffer.
  void SetUp() override {
    home_ = fs::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "hiscores_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
    newEntry = 0;
  }

  // Leaves the directory before deleting it, and first gives back the owner's rights, since a test
  // may have taken away write permission and the removal would then fail.
  void TearDown() override {
    fs::current_path(home_);
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  // Binary, so that '\r' and '\n' reach the disk exactly as given.
  static void WriteFile(const std::string& bytes) {
    std::ofstream out("scores.dat", std::ios::binary);
    out << bytes;
  }

  static std::string ReadFile() {
    std::ifstream in("scores.dat", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // An empty list gives ten zero scores. Names run from "name 0" to "name 9", so the digit tells
  // where an entry stood before an insertion.
  static void Fill(HiScores& h, std::array<int32_t, 10> scores) {
    for (int i = 0; i < 10; ++i) {
      h.scores[i] = scores[i];
      std::snprintf(h.names[i].data(), h.names[i].size(), "name %d", i);
    }
  }

  // Twenty characters is the longest name an entry may hold, however long the line in the file
  // was.
  static void ExpectWellFormed(const HiScores& h) {
    for (int i = 0; i < 10; ++i) EXPECT_LE(std::strlen(h.names[i].data()), 20u) << "entry " << i;
  }

  fs::path home_;
  fs::path dir_;
};

// The exact bytes of the default table: five digits, the name straight after them without a
// separator, and CR LF. Spaces in front of a name belong to it.
const char kDefaultFile[] =
    "00000VORTELIX\r\n"
    "00000 was\r\n"
    "00000  written\r\n"
    "00000   by\r\n"
    "00000    its\r\n"
    "00000     authors\r\n"
    "00000----------\r\n"
    "00000Free\r\n"
    "00000 to\r\n"
    "00000  play\r\n";

}  // namespace

TEST_F(HiScoresTest, MissingFileGivesTheDefaultTableAndWritesIt) {
  HiScores h;
  // Nines that must all be gone afterwards, to show that Load replaces the whole table.
  Fill(h, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  EXPECT_EQ(h.Load(), 0);
  EXPECT_EQ(ReadFile(), kDefaultFile);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(h.scores[i], 0);
    const char* name = h.names[i].data();
    // Leading blanks must survive: they step up by one per line in the first six names and start
    // again at 0 with the eighth.
    size_t indent = std::strspn(name, " ");
    if (i < 6) {
      EXPECT_EQ(indent, static_cast<size_t>(i)) << name;
    } else if (i >= 7) {
      EXPECT_EQ(indent, static_cast<size_t>(i - 7)) << name;
    }
  }
  EXPECT_STREQ(h.names[6].data(), "----------");
  // The temporary file used for writing must not stay behind after a successful save.
  EXPECT_FALSE(fs::exists("scores.dat.tmp"));
}

// Covers the limits: a name of the full 20 characters, double and trailing blanks, no name, and
// equal scores. The first line is 5 + 20 + 2 = 27 bytes.
TEST_F(HiScoresTest, RoundTrip) {
  HiScores h;
  Fill(h, {99990, 50000, 25000, 1230, 1230, 100, 7, 1, 0, 0});
  std::strcpy(h.names[0].data(), "Twenty characters!!!");
  std::strcpy(h.names[1].data(), "two  words ");
  h.names[2][0] = '\0';
  ASSERT_EQ(h.Save(), 1);
  EXPECT_EQ(ReadFile().substr(0, 27), "99990Twenty characters!!!\r\n");

  HiScores back;
  Fill(back, {});
  EXPECT_EQ(back.Load(), 1);
  EXPECT_EQ(back.scores, h.scores);
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(back.names[i].data(), h.names[i].data()) << i;
}

// Equalling the tenth score isn't enough; 51 beats 50, but 50 doesn't.
TEST_F(HiScoresTest, CheckNeedsMoreThanTheTenthScore) {
  HiScores h;
  Fill(h, {900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
  EXPECT_EQ(h.Check(50), 0);
  EXPECT_EQ(h.Check(49), 0);
  EXPECT_EQ(h.Check(51), 1);
}

// 900 goes behind the existing 900 at index 1, so whoever was first stays ahead. The rest move
// down one and the 50 of "name 9" drops out. There is no file yet, so the table in memory is the
// one used.
TEST_F(HiScoresTest, UpdateGoesBelowEqualScoresAndDropsTheTenth) {
  HiScores h;
  Fill(h, {900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
  EXPECT_EQ(h.Update(900, "Equal"), 1);
  EXPECT_EQ(newEntry, 1);
  EXPECT_EQ(h.scores, (std::array<int32_t, 10>{900, 900, 800, 700, 600, 500, 400, 300, 200, 100}));
  EXPECT_STREQ(h.names[0].data(), "name 0");
  EXPECT_STREQ(h.names[1].data(), "Equal");
  EXPECT_STREQ(h.names[2].data(), "name 1");
  EXPECT_STREQ(h.names[9].data(), "name 8");

  // Update has saved by itself; a second object reads the same table from the disk.
  HiScores back;
  back.Load();
  EXPECT_EQ(back.scores, h.scores);
  EXPECT_STREQ(back.names[1].data(), "Equal");
}

TEST_F(HiScoresTest, UpdateWithoutAPlaceStillSaves) {
  HiScores h;
  Fill(h, {900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
  // A value Update would not choose here: without a place it must leave newEntry alone. The result
  // 1 speaks of the save, not of the entry.
  newEntry = 4;
  EXPECT_EQ(h.Update(50, "Nobody"), 1);
  EXPECT_EQ(newEntry, 4);
  EXPECT_EQ(h.scores[9], 50);
  EXPECT_STREQ(h.names[9].data(), "name 9");
  EXPECT_EQ(ReadFile().substr(0, 13), "00900name 0\r\n");
}

TEST_F(HiScoresTest, UpdateCutsALongNameToTwenty) {
  HiScores h;
  Fill(h, {});
  h.Update(10, "A name far longer than twenty");
  EXPECT_STREQ(h.names[0].data(), "A name far longer th");
}

struct Damaged {
  const char* what;
  std::string file;
  std::array<int32_t, 10> scores;
  std::array<const char*, 10> names;
};

// Found by GoogleTest through the argument's namespace, so that messages show the case's name
// rather than the bytes of the struct.
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.what; }

class DamagedFileTest : public HiScoresTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedFileTest, ReadsAsDescribed) {
  const Damaged& d = GetParam();
  WriteFile(d.file);
  HiScores h;
  // Fives in every place, so a score or name that Load failed to set would show.
  Fill(h, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  // Even an empty or garbled file counts as read; only one that can't be opened or read gives 0
  // and the default table.
  EXPECT_EQ(h.Load(), 1);
  EXPECT_EQ(h.scores, d.scores);
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(h.names[i].data(), d.names[i]) << "entry " << i;
  ExpectWellFormed(h);
}

const std::string kLongLine = "00700" + std::string(100, 'x');

// Lines the file lacks take the last score read and no name. The score is read from the first five
// characters only: " -12Bob" yields " -12B", that is -12, and the name "ob"; "abcde" yields 0. A
// name ends at a zero byte, tab, DEL or CR. The length 44 is given because the text contains a
// zero byte, where a plain literal would stop. With 64 KiB of 'x' in the first line, reading ends
// before the second.
INSTANTIATE_TEST_SUITE_P(
    HiScores, DamagedFileTest,
    ::testing::Values(
        Damaged{"Empty", "", {}, {"", "", "", "", "", "", "", "", "", ""}},
        Damaged{"OneLineRepeatsItsScore",
                "01230Two words\n",
                {1230, 1230, 1230, 1230, 1230, 1230, 1230, 1230, 1230, 1230},
                {"Two words", "", "", "", "", "", "", "", "", ""}},
        Damaged{"BareAndCrlfLineEnds",
                "00300a\r\n00200b\n00100c\r\n",
                {300, 200, 100, 100, 100, 100, 100, 100, 100, 100},
                {"a", "b", "c", "", "", "", "", "", "", ""}},
        Damaged{"FiveDigitsOnly", "00042", {42, 42, 42, 42, 42, 42, 42, 42, 42, 42},
                {"", "", "", "", "", "", "", "", "", ""}},
        Damaged{"LastLineWithoutLineEndKeepsItsLastCharacter", "00100a\n00050Bob",
                {100, 50, 50, 50, 50, 50, 50, 50, 50, 50},
                {"a", "Bob", "", "", "", "", "", "", "", ""}},
        Damaged{"LongNameCutToTwenty", "00100" + std::string(30, 'n') + "\n",
                {100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
                {"nnnnnnnnnnnnnnnnnnnn", "", "", "", "", "", "", "", "", ""}},
        Damaged{"OverlongLineIsOneEntry", kLongLine + "\n00600next\n",
                {700, 600, 600, 600, 600, 600, 600, 600, 600, 600},
                {"xxxxxxxxxxxxxxxxxxxx", "next", "", "", "", "", "", "", "", ""}},
        Damaged{"ControlCharactersEndTheName",
                std::string("00900Ab\0cd\n00800Ef\tgh\n00700Ij\x7Fkl\n00600Mn\rop\n", 44),
                {900, 800, 700, 600, 600, 600, 600, 600, 600, 600},
                {"Ab", "Ef", "Ij", "Mn", "", "", "", "", "", ""}},
        Damaged{"ScoreNotANumber", "abcdeName\n -12Bob\n",
                {0, -12, -12, -12, -12, -12, -12, -12, -12, -12},
                {"Name", "ob", "", "", "", "", "", "", "", ""}},
        Damaged{"OutOfOrderStaysInFileOrder", "00100a\n00300b\n00200c\n",
                {100, 300, 200, 200, 200, 200, 200, 200, 200, 200},
                {"a", "b", "c", "", "", "", "", "", "", ""}},
        Damaged{"NothingPast64KiBIsRead", "00700" + std::string(64 * 1024, 'x') + "\n00600next\n",
                {700, 700, 700, 700, 700, 700, 700, 700, 700, 700},
                {"xxxxxxxxxxxxxxxxxxxx", "", "", "", "", "", "", "", "", ""}},
        Damaged{"ElevenLinesReadTen",
                "10\n9\n8\n7\n6\n5\n4\n3\n2\n1\n00999extra\n",
                {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
                {"", "", "", "", "", "", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<Damaged>& info) { return info.param.what; });

// Here Load falls back to the defaults in memory but can't write them, and Save reports 0. The
// directory stays as it was, and the temporary file is cleared away on failure too.
TEST_F(HiScoresTest, ADirectoryInPlaceOfTheFileIsUnreadable) {
  fs::create_directory("scores.dat");
  HiScores h;
  Fill(h, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  EXPECT_EQ(h.Load(), 0);
  EXPECT_EQ(h.scores[0], 0);
  EXPECT_STREQ(h.names[0].data(), "VORTELIX");
  EXPECT_EQ(h.Save(), 0);
  EXPECT_TRUE(fs::is_directory("scores.dat"));
  EXPECT_FALSE(fs::exists("scores.dat.tmp"));
}

// A save that fails, here because a folder has taken the file's place since
// it was read, still changes the table in memory.
TEST_F(HiScoresTest, AFailedSaveKeepsWhatIsOnDiskAndChangesTheTable) {
  WriteFile(kDefaultFile);
  HiScores h;
  ASSERT_EQ(h.Load(), 1);
  // Keeps the read table out of the way, so that a directory can take its name.
  fs::rename("scores.dat", "old.dat");
  fs::create_directory("scores.dat");
  EXPECT_EQ(h.Update(500, "Winner"), 0);
  EXPECT_EQ(h.scores[0], 500);
  EXPECT_STREQ(h.names[0].data(), "Winner");
  EXPECT_EQ(newEntry, 0);
  EXPECT_TRUE(fs::is_directory("scores.dat"));
  // Nothing may have been written into the directory in place of the file.
  EXPECT_TRUE(fs::is_empty("scores.dat"));
}

// Another copy of the game saved after this one read the table: the new
// entry goes into the table on disk, whose place it shows.
TEST_F(HiScoresTest, UpdateInsertsIntoTheTableOnDisk) {
  WriteFile(kDefaultFile);
  HiScores mine;
  HiScores theirs;
  ASSERT_EQ(mine.Load(), 1);
  ASSERT_EQ(theirs.Load(), 1);
  // From here on mine is out of date: it still holds ten zeros, while the file has 900 on top.
  // Inserted into the old copy, 400 would take first place and wipe out the other entry; read
  // afresh, it comes second and newEntry is 1.
  ASSERT_EQ(theirs.Update(900, "Theirs"), 1);
  EXPECT_EQ(mine.Update(400, "Mine"), 1);
  EXPECT_EQ(newEntry, 1);
  EXPECT_EQ(ReadFile().substr(0, 39), "00900Theirs\r\n00400Mine\r\n00000VORTELIX\r\n");
  EXPECT_STREQ(mine.names[0].data(), "Theirs");
  EXPECT_STREQ(mine.names[1].data(), "Mine");
  EXPECT_EQ(mine.scores[1], 400);
}

namespace {

// Linux lists a process's open descriptors in this directory. The count includes the one used for
// the listing itself, which is the same in both counts and so cancels out.
size_t open_descriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace

// Every save opens the table, and a copy that plays for hours saves many
// times: none may leave a descriptor behind, whether it makes the table,
// replaces it or fails.
TEST_F(HiScoresTest, SavesLeaveNoDescriptorOpen) {
  HiScores h;
  ASSERT_EQ(h.Load(), 0);
  const size_t before = open_descriptors();
  // Each round replaces an existing table twice and then creates one after the removal.
  for (int i = 1; i <= 4; ++i) {
    ASSERT_EQ(h.Update(100 * i, "Ann"), 1);
    ASSERT_EQ(h.Save(), 1);
    fs::remove("scores.dat");
    ASSERT_EQ(h.Save(), 1);
  }
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions("scores.dat", fs::perms::owner_read);
  // The results aren't checked, because a process running as root may write in spite of the
  // permissions. Only the number of descriptors matters here.
  h.Save();
  h.Update(900, "Bea");
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(open_descriptors(), before);
}
