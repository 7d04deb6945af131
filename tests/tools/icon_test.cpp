// SPDX-License-Identifier: GPL-2.0-or-later
// Checks the desktop icon the build drew: three sizes of one picture in the
// game's standard colours.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kit/palette.h"

namespace {

// Decodes the built PNG icons to 8-bit RGB and takes the 32-pixel one as the reference: the two
// larger ones are compared with it pixel by pixel, and its own pixels are held against the sixteen
// standard colours. At does no bounds check and a failed read leaves width and height at 0, so the
// tests assert the size before they look at pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::tuple<int, int, int> At(int x, int y) const {
    // Rows follow each other without padding, three bytes a pixel: in a 32-wide picture (2, 1)
    // starts at byte (1 * 32 + 2) * 3 = 102.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Picture ReadIcon(int size) {
  const std::string path = std::string(VORTELIX_BINARY_DIR) + "/vortelix-" + std::to_string(size) + ".png";
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  // Has to come before PNG_IMAGE_SIZE, which works out the buffer from the format; libpng then
  // converts whatever the file stores to RGB.
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) return picture;
  // Set only once the pixels are decoded, so a width above 0 means rgb is filled.
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

TEST(Icon, LargerSizesEnlargeTheSmallestPixelForPixel) {
  const Picture small = ReadIcon(32);
  ASSERT_EQ(small.width, 32);
  ASSERT_EQ(small.height, 32);
  for (int scale : {2, 4}) {
    SCOPED_TRACE(scale);
    const Picture large = ReadIcon(32 * scale);
    ASSERT_EQ(large.width, 32 * scale);
    ASSERT_EQ(large.height, 32 * scale);
    // At scale 4, for example, (7, 5) must equal (1, 1) of the small icon.
    for (int y = 0; y < large.height; ++y)
      for (int x = 0; x < large.width; ++x) ASSERT_EQ(large.At(x, y), small.At(x / scale, y / scale)) << x << "," << y;
  }
}

TEST(Icon, ShowsBricksBallAndPaddleInTheStandardColours) {
  std::set<std::tuple<int, int, int>> standard;
  for (int i = 0; i < 16; ++i) {
    const kit::Rgb c = kit::palette::standard(i);
    standard.insert({c.r, c.g, c.b});
  }
  const Picture icon = ReadIcon(32);
  ASSERT_EQ(icon.width, 32);
  std::set<std::tuple<int, int, int>> used;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      EXPECT_EQ(standard.count(icon.At(x, y)), 1u) << x << "," << y;
      used.insert(icon.At(x, y));
    }
  }
  // Black ground, the two brick rows' faces, and the ball's white shine.
  for (int colour : {0, 12, 14, 15}) {
    const kit::Rgb c = kit::palette::standard(colour);
    EXPECT_EQ(used.count({c.r, c.g, c.b}), 1u) << "colour " << colour;
  }
}

}  // namespace
