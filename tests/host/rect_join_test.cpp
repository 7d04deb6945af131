// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/rect_join.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

std::string text(const std::vector<Rect>& rects) {
  std::string out;
  for (const Rect& r : rects) {
    out += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + ";";
  }
  return out;
}

struct JoinCase {
  const char* name;
  std::vector<Rect> given;
  std::vector<Rect> joined;
};

TEST(JoinCloseTest, JoinsWhatCostsNoMorePixels) {
  const JoinCase cases[] = {
      {"far apart", {{0, 0, 10, 10}, {100, 100, 10, 10}}, {{0, 0, 10, 10}, {100, 100, 10, 10}}},
      {"overlapping", {{0, 0, 10, 10}, {5, 0, 10, 10}}, {{0, 0, 15, 10}}},
      // 220 pixels for 200, and 500 for 200: past the cost of a rectangle.
      {"close", {{0, 0, 10, 10}, {12, 0, 10, 10}}, {{0, 0, 22, 10}}},
      {"not close enough", {{0, 0, 10, 10}, {0, 40, 10, 10}}, {{0, 0, 10, 10}, {0, 40, 10, 10}}},
      {"the box would be mostly empty", {{0, 0, 100, 2}, {0, 0, 2, 100}}, {{0, 0, 100, 2}, {0, 0, 2, 100}}},
      // The third joins the first two only once they are one.
      {"in a chain", {{0, 30, 30, 30}, {0, 0, 15, 30}, {15, 0, 15, 30}}, {{0, 0, 30, 60}}},
      // The main menu's balls in a 960 x 720 window, each as its trail above
      // (or below) it, the trail beside it and its new place, as the scaler
      // reaches them.
      {"moving balls",
       {{96, 75, 21, 8}, {96, 82, 3, 19}, {99, 82, 21, 27}, {882, 536, 21, 26}, {876, 539, 6, 23}, {876, 561, 21, 5}},
       {{96, 75, 24, 34}, {876, 536, 27, 30}}},
      {"one", {{3, 4, 5, 6}}, {{3, 4, 5, 6}}},
      {"none", {}, {}},
  };
  for (const JoinCase& c : cases) {
    std::vector<Rect> rects = c.given;
    join_close(&rects);
    EXPECT_EQ(text(rects), text(c.joined)) << c.name;
  }
}

}  // namespace
}  // namespace host
