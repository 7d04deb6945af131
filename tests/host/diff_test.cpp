/*
 * Checks which areas of a page are reported as changed between two pictures. Each case paints
 * rectangles into a copy of a patterned page, runs the finder on both and compares its regions
 * with the expected ones, then makes sure that they cover every changed pixel.
 */
#include "host/diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

constexpr int kW = kit::kPageWidth;
constexpr int kH = kit::kPageHeight;

struct DiffCase {
  const char* name;
  // Page rectangles whose pixels change.
  std::vector<Rect> changed;
  // May be in any order, as the test only looks for each found region in this list.
  std::vector<Rect> expected;
};

class ChangedRegionsTest : public ::testing::TestWithParam<DiffCase> {};

bool inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

TEST_P(ChangedRegionsTest, FindsTheChangedAreas) {
  const DiffCase& c = GetParam();
  std::vector<kit::Rgb> before(kW * kH), after(kW * kH);
  // Red and green carry the pixel's index, and a change touches only blue, from 7 to 8, so the
  // smallest difference in one channel has to count.
  for (int i = 0; i < kW * kH; ++i) before[i] = after[i] = kit::Rgb{uint8_t(i), uint8_t(i >> 8), 7};
  for (const Rect& r : c.changed) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) after[y * kW + x].b = 8;
    }
  }
  ChangedRegions finder;
  std::vector<Rect> found = finder.find(before.data(), after.data());
  ASSERT_EQ(found.size(), c.expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    bool listed = false;
    for (const Rect& e : c.expected) listed |= e.x == found[i].x && e.y == found[i].y && e.w == found[i].w && e.h == found[i].h;
    EXPECT_TRUE(listed) << found[i].x << "," << found[i].y << " " << found[i].w << "x" << found[i].h;
  }
  // Checked apart from the expected list, so that a mistake in a case cannot hide a changed pixel
  // outside the regions.
  for (const Rect& r : c.changed) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        bool covered = false;
        for (const Rect& f : found) covered |= inside(f, x, y);
        ASSERT_TRUE(covered) << x << "," << y;
      }
    }
  }
}

// Gives 16 columns, x 5 to 305, in 45 rows, y 10 to 186. The case expects one region around all
// 720 pixels, 301 by 177, although unchanged rows lie between them.
std::vector<Rect> scattered_pixels() {
  std::vector<Rect> pixels;
  for (int y = 10; y < 190; y += 4) {
    for (int x = 5; x < 310; x += 20) pixels.push_back({x, y, 1, 1});
  }
  return pixels;
}

// In close_across, x 10 to 13 and 20 to 23 join to a width of 14, and y 10 to 15 to a height of 6.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ChangedRegionsTest,
    ::testing::Values(
        DiffCase{"nothing", {}, {}},
        DiffCase{"one_pixel_in_the_corner", {{319, 199, 1, 1}}, {{319, 199, 1, 1}}},
        DiffCase{"a_ball", {{150, 90, 9, 9}}, {{150, 90, 9, 9}}},
        // Four balls, two of them on the same rows far apart.
        DiffCase{"four_balls",
                 {{20, 30, 9, 9}, {200, 32, 9, 9}, {100, 120, 9, 9}, {280, 170, 9, 9}},
                 {{20, 30, 9, 9}, {200, 32, 9, 9}, {100, 120, 9, 9}, {280, 170, 9, 9}}},
        // Close together across, they are one area; an unchanged row
        // between parts parts them.
        DiffCase{"close_across", {{10, 10, 4, 4}, {20, 12, 4, 4}}, {{10, 10, 14, 6}}},
        DiffCase{"a_row_apart", {{10, 10, 4, 4}, {10, 15, 4, 4}}, {{10, 10, 4, 4}, {10, 15, 4, 4}}},
        DiffCase{"a_diagonal", {{10, 10, 1, 1}, {11, 11, 1, 1}, {12, 12, 1, 1}}, {{10, 10, 3, 3}}},
        // Two legs that meet further down are one area from the top.
        DiffCase{"a_u", {{10, 10, 2, 10}, {40, 10, 2, 10}, {10, 20, 32, 2}}, {{10, 10, 32, 12}}},
        DiffCase{"the_whole_page", {{0, 0, kW, kH}}, {{0, 0, kW, kH}}},
        DiffCase{"scattered_everywhere", scattered_pixels(), {{5, 10, 301, 177}}}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host
