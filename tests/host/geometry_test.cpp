// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

struct GeometryCase {
  Scale scale;
  int width, height;
  Rect dest;
  int prescale_x, prescale_y;
};

std::string case_name(const ::testing::TestParamInfo<GeometryCase>& info) {
  static const char* const kModes[] = {"sharp", "nearest", "integer"};
  const GeometryCase& c = info.param;
  return std::string(kModes[int(c.scale)]) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}

class PictureGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(PictureGeometryTest, PlacesThePicture) {
  const GeometryCase& c = GetParam();
  PictureGeometry g = picture_geometry(c.scale, c.width, c.height);
  EXPECT_EQ(g.dest.x, c.dest.x);
  EXPECT_EQ(g.dest.y, c.dest.y);
  EXPECT_EQ(g.dest.w, c.dest.w);
  EXPECT_EQ(g.dest.h, c.dest.h);
  EXPECT_EQ(g.prescale_x, c.prescale_x);
  EXPECT_EQ(g.prescale_y, c.prescale_y);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PictureGeometryTest,
    ::testing::Values(
        // 4:3 fills the window; the prescale is the largest whole multiple
        // that still fits inside the final size.
        GeometryCase{Scale::sharp, 960, 720, {0, 0, 960, 720}, 3, 3},
        GeometryCase{Scale::sharp, 1920, 1080, {240, 0, 1440, 1080}, 4, 5},
        GeometryCase{Scale::sharp, 800, 800, {0, 100, 800, 600}, 2, 3},
        GeometryCase{Scale::sharp, 321, 201, {26, 0, 268, 201}, 1, 1},
        GeometryCase{Scale::nearest, 960, 720, {0, 0, 960, 720}, 1, 1},
        GeometryCase{Scale::nearest, 1920, 1080, {240, 0, 1440, 1080}, 1, 1},
        GeometryCase{Scale::nearest, 800, 800, {0, 100, 800, 600}, 1, 1},
        GeometryCase{Scale::nearest, 321, 201, {26, 0, 268, 201}, 1, 1},
        // x by k and y by round(1.2 k): 3 x 4 needs 800 rows, so 720 takes 2 x 2.
        GeometryCase{Scale::integer, 960, 720, {160, 160, 640, 400}, 1, 1},
        GeometryCase{Scale::integer, 1920, 1080, {320, 40, 1280, 1000}, 1, 1},
        GeometryCase{Scale::integer, 800, 800, {80, 200, 640, 400}, 1, 1},
        GeometryCase{Scale::integer, 321, 201, {0, 0, 320, 200}, 1, 1},
        GeometryCase{Scale::integer, 1600, 1200, {0, 0, 1600, 1200}, 1, 1},
        // Smaller than the page: never below one pixel per pixel, still centred.
        GeometryCase{Scale::integer, 200, 100, {-60, -50, 320, 200}, 1, 1},
        GeometryCase{Scale::sharp, 200, 150, {0, 0, 200, 150}, 1, 1}),
    case_name);

}  // namespace
}  // namespace host
