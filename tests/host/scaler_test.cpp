// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/scaler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/video.h"

namespace host {
namespace {

// Draws a generated page into an in-memory window through PictureScaler and checks the pixels in
// three ways. Redrawing only reach(region) over a window that shows the old page must equal a
// whole redraw. A hash of the whole window must equal a pinned value for each mode and size.
// Single pixels and reach rectangles are also compared with coordinates worked out by hand. The
// parameterized tests share the page and window helpers, and their case lists and naming functions
// feed the INSTANTIATE lines.
constexpr int kW = kit::kPageWidth;
constexpr int kH = kit::kPageHeight;

// No two neighbours alike, in all four bytes.
std::vector<uint32_t> busy_page() {
  std::vector<uint32_t> page(kW * kH);
  // The factor is odd, so the product modulo 2^32 differs for each index. Pixel 0 is 0 and pixel 1
  // is 0x9E3779B1; every step adds that same amount, which moves the low byte by 0xB1.
  for (int i = 0; i < kW * kH; ++i) page[i] = uint32_t(i) * 2654435761u;
  return page;
}

struct Window {
  int width, height;
  std::vector<uint32_t> pixels;

  // The fill is neither 0 nor 0xFF000000, the backgrounds passed to draw_all here, so a pixel the
  // scaler fails to write stays recognizable. Widening to size_t comes before the multiplication,
  // so the product is not computed in int.
  Window(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0x12345678) {}
  uint32_t* data() { return pixels.data(); }
  // The pitch is in bytes, four to a pixel: a 960-pixel row gives 3840.
  int pitch() const { return width * 4; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

struct RegionCase {
  Scale scale;
  int width, height;
  Rect region;
};

std::string region_name(const ::testing::TestParamInfo<RegionCase>& info) {
  // Indexed by the enumerator's value, so the order here must follow Scale: sharp 0, nearest 1,
  // integer 2. GoogleTest wants names that are unique and made of letters, digits and underscores,
  // such as sharp_960x720_at_0_0_1x1; a negative coordinate would bring in a minus sign.
  static const char* const kModes[] = {"sharp", "nearest", "integer"};
  const RegionCase& c = info.param;
  return std::string(kModes[int(c.scale)]) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height) + "_at_" +
         std::to_string(c.region.x) + "_" + std::to_string(c.region.y) + "_" + std::to_string(c.region.w) + "x" +
         std::to_string(c.region.h);
}

class RegionScaleTest : public ::testing::TestWithParam<RegionCase> {};

// Redrawing only the changed region's reach over the old picture gives the
// new picture exactly: nothing that changed lies outside the reach.
TEST_P(RegionScaleTest, RedrawingTheReachEqualsAWholeRedraw) {
  const RegionCase& c = GetParam();
  PictureScaler scaler(c.scale, c.width, c.height);
  std::vector<uint32_t> before = busy_page(), after = before;
  for (int y = c.region.y; y < c.region.y + c.region.h; ++y) {
    // Inverting every bit makes each pixel of the region differ from the old page in all four
    // bytes. The region must lie within the page, since the index is not checked.
    for (int x = c.region.x; x < c.region.x + c.region.w; ++x) after[y * kW + x] = ~after[y * kW + x];
  }
  Window whole(c.width, c.height), partial(c.width, c.height);
  scaler.draw_all(after.data(), 0, whole.data(), whole.pitch());
  scaler.draw_all(before.data(), 0, partial.data(), partial.pitch());
  Rect reach = scaler.reach(c.region);
  // These bounds are asserted before the draw, because draw gets only a raw pointer and a pitch: a
  // reach past the window would write outside the vector.
  ASSERT_GT(reach.w, 0);
  ASSERT_GT(reach.h, 0);
  ASSERT_GE(reach.x, 0);
  ASSERT_GE(reach.y, 0);
  ASSERT_LE(reach.x + reach.w, c.width);
  ASSERT_LE(reach.y + reach.h, c.height);
  scaler.draw(after.data(), reach, partial.data(), partial.pitch());
  ASSERT_EQ(partial.pixels, whole.pixels);
  // And the reach is the region enlarged, with at most a pixel's margin.
  const Rect& dest = scaler.geometry().dest;
  // With a 960 x 720 picture, a region 9 wide may reach at most 9 * 3 + 2 * 4 = 35 columns, and
  // one 9 high at most 32 + 2 * 4 = 40 rows, the divisions rounding down.
  EXPECT_LE(reach.w, c.region.w * dest.w / kW + 2 * (dest.w / kW + 1));
  EXPECT_LE(reach.h, c.region.h * dest.h / kH + 2 * (dest.h / kH + 1));
}

std::vector<RegionCase> region_cases() {
  std::vector<RegionCase> cases;
  // A corner pixel, an inner block, the block that ends at the last column and row (311 + 9 = 320,
  // 191 + 9 = 200), a full row and a full column.
  const Rect regions[] = {{0, 0, 1, 1}, {150, 90, 9, 9}, {311, 191, 9, 9}, {0, 100, 320, 1}, {57, 0, 1, 200}};
  for (Scale scale : {Scale::sharp, Scale::nearest, Scale::integer}) {
    // The first element spells out std::pair to fix the list's type; the bare braces after it
    // convert to that. Three modes, five sizes and five regions make 75 cases.
    for (auto size : {std::pair{960, 720}, {1920, 1080}, {800, 800}, {1001, 677}, {321, 201}}) {
      for (const Rect& r : regions) cases.push_back({scale, size.first, size.second, r});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, RegionScaleTest, ::testing::ValuesIn(region_cases()), region_name);

// FNV-1a over the window's pixels, byte by byte.
uint64_t picture_hash(const Window& window) {
  uint64_t hash = 14695981039346656037u;
  for (uint32_t pixel : window.pixels) {
    // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's byte
    // order. The window's size is not hashed; it is part of the case.
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ (pixel >> shift & 0xFF)) * 1099511628211u;
  }
  return hash;
}

struct PictureCase {
  Scale scale;
  int width, height;
  uint64_t hash;
};

class WholePictureTest : public ::testing::TestWithParam<PictureCase> {};

// The whole window drawn from a page with no two neighbours alike, pinned
// pixel for pixel: a faster way of drawing must give exactly these pictures.
TEST_P(WholePictureTest, DrawsTheseExactPixels) {
  const PictureCase& c = GetParam();
  PictureScaler scaler(c.scale, c.width, c.height);
  std::vector<uint32_t> page = busy_page();
  Window window(c.width, c.height);
  scaler.draw_all(page.data(), 0xFF000000, window.data(), window.pitch());
  // A mismatch prints both values in decimal, as the table holds them, and then the drawn
  // picture's hash in hexadecimal.
  EXPECT_EQ(picture_hash(window), c.hash) << std::hex << picture_hash(window);
}

std::string picture_name(const ::testing::TestParamInfo<PictureCase>& info) {
  static const char* const kModes[] = {"sharp", "nearest", "integer"};
  const PictureCase& c = info.param;
  return std::string(kModes[int(c.scale)]) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}

INSTANTIATE_TEST_SUITE_P(Modes, WholePictureTest,
                         ::testing::Values(PictureCase{Scale::sharp, 960, 720, 13610307775461881089u},
                                           PictureCase{Scale::sharp, 1280, 1024, 4860800877177817237u},
                                           PictureCase{Scale::sharp, 1920, 1080, 11817489779744033035u},
                                           PictureCase{Scale::sharp, 1001, 677, 7036866295903665877u},
                                           PictureCase{Scale::sharp, 321, 201, 18023114237036054261u},
                                           PictureCase{Scale::sharp, 250, 150, 13374318883260387379u},
                                           PictureCase{Scale::nearest, 960, 720, 10080073415459960077u},
                                           PictureCase{Scale::nearest, 1001, 677, 15908525278590348645u},
                                           PictureCase{Scale::nearest, 250, 150, 6964654713433393882u},
                                           PictureCase{Scale::integer, 960, 720, 17630317809761306077u},
                                           PictureCase{Scale::integer, 1280, 1024, 9569236179556609085u},
                                           PictureCase{Scale::integer, 321, 201, 11966653238767105521u}),
                         picture_name);

TEST(PictureScalerTest, IntegerRepeatsEachPixelInsideBlackBars) {
  PictureScaler scaler(Scale::integer, 960, 720);
  std::vector<uint32_t> page = busy_page();
  Window window(960, 720);
  scaler.draw_all(page.data(), 0xFF000000, window.data(), window.pitch());
  // 640 x 400 at (160, 160): two by two.
  EXPECT_EQ(window.at(160, 160), page[0]);
  EXPECT_EQ(window.at(161, 161), page[0]);
  EXPECT_EQ(window.at(162, 160), page[1]);
  EXPECT_EQ(window.at(160, 162), page[kW]);
  // The last picture pixel is at 160 + 640 - 1 = 799 and 160 + 400 - 1 = 559. The four checks
  // after it take the first bar pixel on the left, top, right and bottom.
  EXPECT_EQ(window.at(799, 559), page[kW * kH - 1]);
  EXPECT_EQ(window.at(159, 360), 0xFF000000);
  EXPECT_EQ(window.at(480, 159), 0xFF000000);
  EXPECT_EQ(window.at(800, 360), 0xFF000000);
  EXPECT_EQ(window.at(480, 560), 0xFF000000);
  // Page pixel (1, 2) starts at 160 + 1 * 2 = 162 and 160 + 2 * 2 = 164; in this mode the reach
  // has no margin.
  Rect reach = scaler.reach({1, 2, 1, 1});
  EXPECT_EQ(reach.x, 162);
  EXPECT_EQ(reach.y, 164);
  EXPECT_EQ(reach.w, 2);
  EXPECT_EQ(reach.h, 2);
}

TEST(PictureScalerTest, NearestGivesSomeRowsFourWindowRowsAndSomeThree) {
  PictureScaler scaler(Scale::nearest, 960, 720);
  Rect reach = scaler.reach({5, 5, 1, 1});
  EXPECT_EQ(reach.x, 15);
  EXPECT_EQ(reach.w, 3);
  EXPECT_EQ(reach.y, 18);
  EXPECT_EQ(reach.h, 4);
  // Rows are 720 / 200 = 3.6 high. Page row 5 spans 18 to 21.6, which holds the centres of window
  // rows 18 to 21; row 3 spans 10.8 to 14.4, which holds only those of 11 to 13.
  EXPECT_EQ(scaler.reach({5, 3, 1, 1}).h, 3);
}

// Top half black, bottom half white, left half of each row darker: the
// whole-pixel prescale keeps 960 columns crisp, the smooth stretch of 600 to
// 720 rows blends only the window row or two across each edge between page
// rows.
TEST(PictureScalerTest, SharpBlendsOnlyAtTheEdgesOfPrescaledPixels) {
  PictureScaler scaler(Scale::sharp, 960, 720);
  std::vector<uint32_t> page(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) page[y * kW + x] = y < kH / 2 ? 0 : x < kW / 2 ? 0x00808080 : 0x00FFFFFF;
  }
  Window window(960, 720);
  scaler.draw_all(page.data(), 0, window.data(), window.pitch());
  // Page column 160 starts at window column 480, so 479 and 480 must keep their pure colours with
  // no blend between them.
  EXPECT_EQ(window.at(479, 700), 0x00808080u);
  EXPECT_EQ(window.at(480, 700), 0x00FFFFFFu);
  EXPECT_EQ(window.at(900, 300), 0u);
  int greys = 0;
  // The black and white halves meet at window row 100 * 3.6 = 360, and column 900 lies in the
  // white half. Going down, the values must stay grey and never darken.
  for (int y = 340; y < 380; ++y) {
    uint32_t v = window.at(900, y);
    EXPECT_EQ(v & 0xFF, v >> 8 & 0xFF);
    if (v != 0 && v != 0x00FFFFFF) ++greys;
    if (y > 340) {
      EXPECT_GE(v & 0xFF, window.at(900, y - 1) & 0xFF);
    }
  }
  // No grey would mean a hard edge between the rows; more than two would mean a blur wider than
  // the edge.
  EXPECT_GE(greys, 1);
  EXPECT_LE(greys, 2);
}

}  // namespace
}  // namespace host
