#include "host/png.h"

#include <png.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/host.h"
#include "../scratch.h"

namespace {

std::string temp_path(const char* name) { return std::string(VORTELIX_BINARY_DIR) + "/" + name; }

// Reads a PNG back as packed RGB, row by row from the top.
bool read_png(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  rgb->resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

TEST(Png, PicturesReadBackPixelForPixel) {
  const int width = 320;
  const int height = 200;
  std::vector<kit::Rgb> picture(width * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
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
    const char* tz = std::getenv("TZ");
    saved_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
    char pattern[] = "/tmp/screenshots_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    fg_setmode(19);
    fg_setpage(0);
    // A pixel of its own colour in each corner.
    const int corners[4][3] = {{0, 0, 4}, {319, 0, 2}, {0, 199, 1}, {319, 199, 15}};
    for (const auto& c : corners) {
      fg_setcolor(c[2]);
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
  EXPECT_EQ(second, (std::vector<std::string>{folder_ + "/vortelix-20261222-113045-2.png",
                                               folder_ + "/vortelix-20261222-113045-2-4x3.png"}));
  for (const std::string& path : first) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST_F(Screenshots, AnUnwritableFolderIsAnError) {
  std::vector<std::string> written;
  std::string error;
  EXPECT_FALSE(host::save_screenshots(folder_ + "/missing", kWhen, &written, &error));
  EXPECT_NE(error.find("/missing/vortelix-20261222-113045.png"), std::string::npos) << error;
  EXPECT_TRUE(written.empty());
}

}  // namespace
