#include "host/png.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/host.h"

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
  EXPECT_FALSE(host::write_png("/nonexistent/dir/shot.png", picture.data(), 2, 2, &error));
  EXPECT_EQ(error.rfind("/nonexistent/dir/shot.png: ", 0), 0u) << error;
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

}  // namespace
