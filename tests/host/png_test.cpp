// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/png.h"

#include <png.h>

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/host.h"
#include "../scratch.h"

namespace {

// Checks that shots are written as PNG files with exactly the given pixels, that they leave alone
// whatever already stands at their path, and that a failed write takes its own file away. Tests in
// which permissions matter run the shot in a child process without root's rights, which reports by
// exit status, and the parent then looks at the file system. Tests of page shots first draw
// through the kit, take the expected colours from kit::page_rgb and compare them with what libpng
// reads back.
std::string temp_path(const char* name) { return std::string(VORTELIX_BINARY_DIR) + "/" + name; }

// Reads a PNG back as packed RGB, row by row from the top.
bool read_png(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
  png_image image;
  // libpng's simplified reader wants the structure zeroed and its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set between the two calls: the first fills in the file's own format, and the
  // second converts to the one asked for here.
  image.format = PNG_FORMAT_RGB;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  // The size follows from the format just set, so this cannot come earlier. A 320 x 200 picture
  // needs 320 * 200 * 3 = 192000 bytes.
  rgb->resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

// Runs `job` in a child process as `nobody` when the test runs as root,
// since root passes every file mode; its exit status tells what it found.
int as_player(const std::function<int()>& job) {
  // The child works on a copy of the memory, so whatever `job` stores in captured variables is
  // lost to the parent. Only the exit status comes back.
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      // The group goes first, since a process that has given up root's user id may no longer
      // change its group. Status 99 keeps a failure here apart from the jobs' own results.
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(99);
    }
    // _exit skips the exit handlers and the flushing of buffers inherited from the parent, which
    // would otherwise print pending test output twice.
    _exit(job());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives -1, which no exit status can be.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike. The
// callers compare with text that is not empty.
std::string contents(const std::string& path) {
  std::string bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    // The character is kept in an int so that a byte of 0xff is not taken for EOF.
    for (int c; (c = std::fgetc(in)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(in);
  }
  return bytes;
}

void put(const std::string& path, const std::string& bytes, mode_t mode) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fputs(bytes.c_str(), out);
  std::fclose(out);
  // fopen creates the file with a mode cut by the umask, so the wanted mode is set afterwards.
  chmod(path.c_str(), mode);
}

// A folder anyone may write, as a shared one is, and one beside it for what
// links planted there point to.
class CommonFolder : public ::testing::Test {
 public:
  void SetUp() override {
    // Under /tmp rather than TMPDIR: a folder every user can reach, which TMPDIR need not be.
    char pattern[] = "/tmp/vortelix-png-XXXXXX";
    // mkdtemp writes the chosen name into `pattern`, so the array must be writable and is copied
    // only after the call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // mkdtemp makes the folder for its owner alone. Without this, the child running as nobody
    // could not reach the folders inside.
    chmod(root_.c_str(), 0755);
    for (const char* d : {"/common", "/other"}) {
      mkdir((root_ + d).c_str(), 0777);
      // The mode given to mkdir is cut by the umask, so it is set again in full.
      chmod((root_ + d).c_str(), 0777);
    }
    // Everyone may write the victim, so a shot that followed a link to it would really change it,
    // and the test would notice.
    put(victim(), "the victim's own", 0666);
  }
  // remove_all deletes links themselves and does not follow them, so planted links to places
  // outside the folder do no harm here.
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string common(const std::string& name) const { return root_ + "/common/" + name; }
  std::string victim() const { return root_ + "/other/victim"; }

  std::string root_;
};

struct Planted {
  const char* name;
  // Makes shot.png in the common folder; false when it cannot be made here.
  std::function<bool(const CommonFolder&, const std::string& path)> plant;
};

// GoogleTest finds this by its name and argument types and prints the case's name in place of the
// raw bytes of the structure.
void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

class NoShotThroughIt : public CommonFolder, public ::testing::WithParamInterface<Planted> {};

// A shot never writes to what is there: a file, a link to one, a link to
// where a file would be made, a device or a pipe are each left as they were
// and the shot is an error naming the path.
TEST_P(NoShotThroughIt, TheShotIsAnErrorAndWhatIsThereStaysAsItWas) {
  const std::string path = common("shot.png");
  if (!GetParam().plant(*this, path)) GTEST_SKIP() << "cannot be made here (mknod needs root)";
  struct stat before;
  // lstat looks at the link itself, where stat would report on its target or fail for a link that
  // leads nowhere.
  ASSERT_EQ(lstat(path.c_str(), &before), 0);
  std::string error;
  const int found = as_player([&] {
    std::vector<kit::Rgb> picture(16);
    std::string message;
    if (host::write_png(path, picture.data(), 4, 4, &message)) return 1;
    // The whole message is compared, so an error for another reason, such as a missing permission,
    // counts as 2 and not as a pass.
    return message == path + ": cannot write the picture (File exists)" ? 0 : 2;
  });
  EXPECT_EQ(found, 0) << "1: written, 2: another message";
  struct stat after;
  ASSERT_EQ(lstat(path.c_str(), &after), 0) << "the path was removed";
  // The mode holds the file's type as well as its permissions, so a link or pipe replaced by a
  // plain file would show here.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(contents(victim()), "the victim's own");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/other/new.png"));
  // Only a plain file is read back. Opening a pipe with no writer would block the test.
  if (S_ISREG(after.st_mode)) {
    EXPECT_EQ(contents(path), "mine");
  }
}

// The plain file may be written by everyone, so the refusal must come from its being there and not
// from its mode. The second link leads to a name that does not exist, which an ordinary creating
// open would follow and make.
const Planted kPlanted[] = {
    {"file", [](const CommonFolder&, const std::string& path) { put(path, "mine", 0666); return true; }},
    {"link_to_a_file",
     [](const CommonFolder& f, const std::string& path) { return symlink(f.victim().c_str(), path.c_str()) == 0; }},
    {"link_to_where_a_file_would_be",
     [](const CommonFolder& f, const std::string& path) {
       return symlink((f.root_ + "/other/new.png").c_str(), path.c_str()) == 0;
     }},
    {"link_to_a_device",
     [](const CommonFolder&, const std::string& path) { return symlink("/dev/full", path.c_str()) == 0; }},
    {"device",
     [](const CommonFolder&, const std::string& path) {
       return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
     }},
    {"pipe", [](const CommonFolder&, const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }},
};

// The names become part of the test names, so they may hold only letters, digits and underscores
// and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Planted, NoShotThroughIt, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

// A write that fails half-way (here at a file size limit, as on a full
// disk) removes the file the shot created, and only that.
TEST_F(CommonFolder, AFailedWriteRemovesOnlyTheFileTheShotMade) {
  put(common("before.png"), "mine", 0666);
  const int found = as_player([&] {
    // By default this signal kills a process that writes past its limit. When it is ignored, the
    // write fails with an error that write_png can report.
    signal(SIGXFSZ, SIG_IGN);
    // The limit is set in the child, so the parent's own writes are not touched by it.
    const rlimit small = {100, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
    std::vector<kit::Rgb> noise(256 * 256);
    // Varied pixels keep the compressed picture well above 100 bytes, so the write is sure to meet
    // the limit.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i >> 3)};
    std::string message;
    if (host::write_png(common("new.png"), noise.data(), 256, 256, &message)) return 1;
    // rfind from position 0 tests for a prefix. The reason inside the brackets is left open.
    return message.rfind(common("new.png") + ": cannot write the picture (", 0) == 0 ? 0 : 2;
  });
  EXPECT_EQ(found, 0) << "1: written, 2: another message, 3: no file size limit";
  EXPECT_FALSE(std::filesystem::exists(common("new.png")));
  EXPECT_EQ(contents(common("before.png")), "mine");
}

TEST(Png, PicturesReadBackPixelForPixel) {
  const int width = 320;
  const int height = 200;
  std::vector<kit::Rgb> picture(width * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts keep the low eight bits, so the pixel at (300, 10) is {44, 10, 38}. Three
      // different patterns make swapped channels, rows or columns show up.
      picture[y * width + x] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)};
    }
  }
  const std::string path = temp_path("png_test_gradient.png");
  std::string error;
  ASSERT_TRUE(host::write_png(path, picture.data(), width, height, &error)) << error;

  int read_width = 0;
  int read_height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(read_png(path, &read_width, &read_height, &rgb));
  EXPECT_EQ(read_width, width);
  EXPECT_EQ(read_height, height);
  ASSERT_EQ(rgb.size(), picture.size() * 3);
  // This compares the pixels as raw bytes, so it relies on kit::Rgb being just red, green and blue
  // in that order, with no padding.
  EXPECT_EQ(std::memcmp(rgb.data(), picture.data(), rgb.size()), 0);
  std::remove(path.c_str());
}

TEST(Png, UnwritablePathIsAnErrorNamingIt) {
  std::vector<kit::Rgb> picture(4);
  std::string error;
  test::ScratchDir dir;
  const std::string path = dir.uncreatable("shot.png");
  EXPECT_FALSE(host::write_png(path, picture.data(), 2, 2, &error));
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
}

TEST(Png, ShotIsTheShownPictureInScreenColours) {
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  fg_setmode(19);
  fg_setpage(0);
  for (int colour = 0; colour < 16; ++colour) {
    fg_setcolor(colour);
    // Each colour gets a bar 20 pixels wide that is shorter than the last: colour 0 fills rows 0
    // to 199, colour 15 columns 300 to 319 of rows 0 to 49.
    fg_rect(colour * 20, colour * 20 + 19, 0, 199 - colour * 10);
  }
  std::vector<kit::Rgb> shown(kit::kPageWidth * kit::kPageHeight);
  kit::page_rgb(0, shown.data());

  const std::string path = temp_path("png_test_shot.png");
  std::string error;
  ASSERT_TRUE(host::write_shot(path, &error)) << error;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(read_png(path, &width, &height, &rgb));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  ASSERT_EQ(rgb.size(), shown.size() * 3);
  EXPECT_EQ(std::memcmp(rgb.data(), shown.data(), rgb.size()), 0);
  // Index 300 is on the top row, at the left edge of colour 15's bar.
  const kit::Rgb white = shown[15 * 20];
  EXPECT_GT(white.r + white.g + white.b, 600);
  std::remove(path.c_str());
  kit::reset();
}

// F12's pair of shots, in a folder of their own, at 2026-12-22 11:30:45 UTC.
class Screenshots : public ::testing::Test {
 protected:
  static constexpr std::time_t kWhen = 1797939045;

  void SetUp() override {
    // The value is copied at once, since the setenv below may make the pointer invalid. had_tz_
    // tells an unset variable from an empty one, so that TearDown restores the right one.
    const char* tz = std::getenv("TZ");
    saved_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library read TZ again, so that the file names come out in UTC whatever the
    // machine's zone.
    tzset();
    std::string pattern = (std::filesystem::temp_directory_path() / "screenshots_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    fg_setmode(19);
    fg_setpage(0);
    // A pixel of its own colour in each corner.
    const int corners[4][3] = {{0, 0, 4}, {319, 0, 2}, {0, 199, 1}, {319, 199, 15}};
    for (const auto& c : corners) {
      fg_setcolor(c[2]);
      // fg_rect takes both x bounds and then both y bounds, so equal bounds draw one pixel.
      fg_rect(c[0], c[0], c[1], c[1]);
    }
    kit::page_rgb(0, shown_.data());
  }

  void TearDown() override {
    std::filesystem::remove_all(folder_);
    if (had_tz_) {
      setenv("TZ", saved_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    kit::reset();
  }

  std::string folder_;
  std::string saved_tz_;
  bool had_tz_ = false;
  std::vector<kit::Rgb> shown_ = std::vector<kit::Rgb>(kit::kPageWidth * kit::kPageHeight);
};

TEST_F(Screenshots, ThePageAndItsFourByThreeCopyNamedByTheTime) {
  std::vector<std::string> written;
  std::string error;
  ASSERT_TRUE(host::save_screenshots(folder_, kWhen, &written, &error)) << error;
  ASSERT_EQ(written, (std::vector<std::string>{folder_ + "/vortelix-20261222-113045.png",
                                                folder_ + "/vortelix-20261222-113045-4x3.png"}));
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(read_png(written[0], &width, &height, &rgb));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(std::memcmp(rgb.data(), shown_.data(), rgb.size()), 0);

  ASSERT_TRUE(read_png(written[1], &width, &height, &rgb));
  ASSERT_EQ(width, 1600);
  ASSERT_EQ(height, 1200);
  // Each page pixel is a whole block of 5 x 6.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Whole division maps a block back to its pixel: (1599, 1199) gives 199 * 320 + 319 = 63999,
      // the last one of the page.
      const kit::Rgb& want = shown_[(y / 6) * 320 + x / 5];
      const uint8_t* got = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      ASSERT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b) << x << "," << y;
    }
  }
}

TEST_F(Screenshots, ASecondShotInTheSameSecondKeepsTheFirst) {
  std::vector<std::string> first, second;
  std::string error;
  ASSERT_TRUE(host::save_screenshots(folder_, kWhen, &first, &error)) << error;
  ASSERT_TRUE(host::save_screenshots(folder_, kWhen, &second, &error)) << error;
  // The number comes before the -4x3 ending, so both files of a pair share it.
  EXPECT_EQ(second, (std::vector<std::string>{folder_ + "/vortelix-20261222-113045-2.png",
                                               folder_ + "/vortelix-20261222-113045-2-4x3.png"}));
  for (const std::string& path : first) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// Links planted under the names the next shots will have are stepped over:
// the pair goes to the first number whose two names are both free, and no
// link is followed.
TEST_F(Screenshots, LinksPlantedUnderTheComingNamesAreSteppedOver) {
  // mkdtemp left the folder to its owner alone, and the child may run as nobody.
  chmod(folder_.c_str(), 0777);
  const std::string victim = folder_ + "-victim";
  put(victim, "the victim's own", 0666);
  const std::string base = folder_ + "/vortelix-20261222-113045";
  // The plain name, the copy numbered 2 and the copy numbered 3 are taken, the last by a link that
  // leads nowhere. So 4 is the first number with both names free.
  ASSERT_EQ(symlink(victim.c_str(), (base + ".png").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), (base + "-2-4x3.png").c_str()), 0);
  ASSERT_EQ(symlink((folder_ + "-planted.png").c_str(), (base + "-3-4x3.png").c_str()), 0);
  std::vector<std::string> written;
  const int found = as_player([&] {
    std::string error;
    if (!host::save_screenshots(folder_, kWhen, &written, &error)) return 1;
    // `written` is compared inside the child, because the parent's copy stays empty.
    return written == std::vector<std::string>{base + "-4.png", base + "-4-4x3.png"} ? 0 : 2;
  });
  EXPECT_EQ(found, 0) << "1: no shots, 2: other names";
  EXPECT_EQ(contents(victim), "the victim's own");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "-planted.png"));
  // The pages numbered 2 and 3 had free names, but their copies did not, so neither may be left
  // behind as half a pair.
  for (const char* gone : {"-2.png", "-3.png"}) EXPECT_FALSE(std::filesystem::exists(base + gone)) << gone;
  for (const char* made : {"-4.png", "-4-4x3.png"}) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(read_png(base + made, &width, &height, &rgb)) << made;
  }
  // The victim lies beside folder_ and not in it, so TearDown would not remove it.
  std::remove(victim.c_str());
}

TEST_F(Screenshots, AnUnwritableFolderIsAnError) {
  std::vector<std::string> written;
  std::string error;
  EXPECT_FALSE(host::save_screenshots(folder_ + "/missing", kWhen, &written, &error));
  EXPECT_NE(error.find("/missing/vortelix-20261222-113045.png"), std::string::npos) << error;
  EXPECT_TRUE(written.empty());
}

}  // namespace
