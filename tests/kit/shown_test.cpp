// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/shown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "kit/random.h"

namespace {

// Checks the record of what has changed on the visual page, which lets a display redraw just those
// parts. Each test draws through the fg_ calls and then takes the changes, either a list of
// rectangles or a mark for the whole page; taking them empties the record. Set-up allocates the
// pages, shows page 0 and draws on it, so drawing is noted unless a test turns to another page.
// The last tests check the conversion to screen colours and compare random drawing with the record
// pixel by pixel.
class Shown : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::reset();
    kit::set_adapter(kit::Adapter::vga);
    fg_setmode(19);
    for (int page = 1; page < kit::kPageCount; ++page) ASSERT_EQ(fg_allocate(page), 0);
    fg_sethpage(1);
    fg_setpage(0);
    // Setting the mode leaves changes behind; they are discarded so that a test sees its own
    // alone.
    take();
  }
  void TearDown() override { kit::reset(); }

  kit::VisualChanges take() {
    kit::VisualChanges changes;
    kit::take_visual_changes(&changes);
    return changes;
  }

  // The changes as "whole" or "x,y,w,h ..." for plain comparison.
  std::string taken() {
    const kit::VisualChanges changes = take();
    if (changes.whole) return "whole";
    std::string text;
    for (const kit::PageRect& r : changes.rects) {
      if (!text.empty()) text += ' ';
      text += std::to_string(r.x) + ',' + std::to_string(r.y) + ',' + std::to_string(r.w) + ',' + std::to_string(r.h);
    }
    return text;
  }
};

struct Case {
  const char* name;
  std::function<void()> draw;
  const char* changes;
};

TEST_F(Shown, EachWriteToTheVisualPageNotesWhereItWent) {
  const uint8_t sprite[] = {0x0F, 0xF0, 0x00};
  // Expected rectangles are x, y, width, height, clipped to the page: columns -5 to 4 and rows 195
  // to 260 become 0,195,5,5. A box notes its four edges, not its inside. The image's rectangle
  // includes its last pixel although that is colour 0, while blank text notes nothing.
  const std::vector<Case> cases = {
      {"rectangle", [] { fg_setcolor(3); fg_rect(10, 19, 5, 6); }, "10,5,10,2"},
      {"rectangle clipped", [] { fg_setcolor(3); fg_rect(-5, 4, 195, 260); }, "0,195,5,5"},
      {"rectangle off the page", [] { fg_setcolor(3); fg_rect(400, 500, 0, 9); }, ""},
      {"box", [] { fg_setcolor(2); fg_box(0, 9, 0, 9); }, "0,0,10,1 0,9,10,1 0,0,1,10 9,0,1,10"},
      {"line", [] { fg_move(30, 40); fg_draw(20, 45); }, "20,40,11,6"},
      {"text", [] { fg_setcolor(15); fg_locate(2, 3); fg_text("A", 1); }, "24,16,8,8"},
      {"blank text", [] { fg_setcolor(15); fg_locate(2, 3); fg_text(" ", 1); }, ""},
      {"transfer in", [] { fg_transfer(0, 9, 0, 4, 100, 54, 1, 0); }, "100,50,10,5"},
      {"transfer clipped", [] { fg_transfer(0, 9, 0, 4, 315, 4, 1, 0); }, "315,0,5,5"},
      {"image", [&sprite] { fg_move(50, 60); fg_drwimage(sprite, 3, 1); }, "50,60,3,1"},
      {"whole copy", [] { fg_copypage(1, 0); }, "whole"},
      {"erase", [] { fg_erase(); }, "whole"},
      {"page flip", [] { fg_setvpage(1); }, "whole"},
      {"mode", [] { fg_setmode(13); }, "whole"},
      {"dissolve", [] { fg_fadein(0); }, "whole"},
      {"hidden page", [] {
         // Page 0 stays the visual page, so drawing on page 1 and copying between pages 1 and 2
         // must leave no trace.
         fg_setpage(1);
         fg_setcolor(3);
         fg_rect(0, 9, 0, 9);
         fg_transfer(0, 9, 0, 9, 0, 9, 2, 1);
         fg_copypage(1, 2);
       }, ""},
  };
  for (const Case& c : cases) {
    // Run again for each case, since some of them flip the page or change the mode.
    SetUp();
    c.draw();
    EXPECT_EQ(taken(), c.changes) << c.name;
    EXPECT_EQ(taken(), "") << c.name << ": taken twice";
  }
}

TEST_F(Shown, APaletteChangeMarksTheWholePictureAndItsColours) {
  kit::set_adapter(kit::Adapter::cga);
  fg_setmode(4);
  take();
  auto colour = [](int value) {
    const kit::Rgb c = kit::screen_colours()[value];
    return c.r << 16 | c.g << 8 | c.b;
  };
  EXPECT_EQ(colour(1), 0x00AA00);
  fg_palette(1, 0);
  // The page's pixels keep their values, but each may now look different, so the whole picture
  // counts as changed.
  EXPECT_EQ(taken(), "whole");
  EXPECT_EQ(colour(1), 0x00AAAA);
  fg_palette(1, 1);
  EXPECT_EQ(colour(0), 0x0000AA);
  kit::set_adapter(kit::Adapter::ega);
  fg_setmode(13);
  EXPECT_EQ(colour(6), 0xAA5500);
}

TEST_F(Shown, ManyChangesBecomeOneRectangleAroundThem) {
  fg_setcolor(7);
  for (int i = 0; i < 64; ++i) fg_rect(10 + i, 10 + i, 20, 20);
  // Sixty-four changes are still kept one by one.
  EXPECT_EQ(take().rects.size(), 64u);
  for (int i = 0; i < 100; ++i) fg_rect(10 + i, 10 + i, 20 + i % 7, 20 + i % 7);
  // A hundred are merged: x runs from 10 to 109 and y from 20 to 26, which gives 100 by 7.
  EXPECT_EQ(taken(), "10,20,100,7");
  fg_rect(0, 0, 0, 0);
  fg_copypage(1, 0);
  fg_rect(0, 0, 0, 0);
  // A whole-page change absorbs the rectangles noted before and after it.
  EXPECT_EQ(taken(), "whole");
}

TEST_F(Shown, ARectangleOfAPageInScreenColours) {
  fg_setcolor(4);
  fg_rect(0, 319, 0, 199);
  const kit::Rgb marker{1, 2, 3};
  std::vector<kit::Rgb> rgb(kit::kPageWidth * kit::kPageHeight, marker);
  // The rectangle reaches past the corner of the page, so 20 by 10 pixels are written, at their
  // page positions in a page-sized buffer. The marker shows that pixels outside it are left alone.
  kit::page_rgb(0, kit::PageRect{300, 190, 30, 30}, rgb.data());
  auto at = [&rgb](int x, int y) {
    const kit::Rgb c = rgb[y * kit::kPageWidth + x];
    return c.r << 16 | c.g << 8 | c.b;
  };
  EXPECT_EQ(at(300, 190), 0xAA0000);
  EXPECT_EQ(at(319, 199), 0xAA0000);
  EXPECT_EQ(at(299, 199), 0x010203);
  EXPECT_EQ(at(319, 189), 0x010203);
}

// Whatever is drawn, the picture differs from the last one taken only inside
// the rectangles noted since.
TEST_F(Shown, NoChangeOfThePictureIsLeftOut) {
  // The fixed seed starts the random sequence at the same point on each run.
  kit::srand(7);
  // Scales a random number to the range asked for: 16384 with n = 4 gives 2.
  auto r = [](int n) { return kit::rand() * n / 32768; };
  std::vector<uint8_t> before(kit::page_pixels(kit::visual_page()), kit::page_pixels(kit::visual_page()) + kit::kPageWidth * kit::kPageHeight);
  for (int step = 0; step < 2000; ++step) {
    // Some steps draw on the hidden page, where the visible picture must stay as it was.
    fg_setpage(r(4) == 0 ? 1 : 0);
    fg_setcolor(r(256));
    switch (r(5)) {
      case 0: fg_rect(r(340) - 10, r(340) - 10, r(220) - 10, r(220) - 10); break;
      case 1: fg_move(r(400) - 40, r(300) - 50); fg_draw(r(400) - 40, r(300) - 50); break;
      case 2: fg_locate(r(27) - 1, r(42) - 1); fg_text("Xy", 2); break;
      case 3: fg_transfer(r(320), r(320), r(200), r(200), r(340) - 10, r(220) - 10, 1 + r(2), 0); break;
      default: fg_box(r(320), r(320), r(200), r(200)); break;
    }
    const kit::VisualChanges changes = take();
    const uint8_t* now = kit::page_pixels(kit::visual_page());
    // A whole-page change covers every pixel from the start.
    std::vector<bool> covered(before.size(), changes.whole);
    for (const kit::PageRect& c : changes.rects) {
      for (int y = c.y; y < c.y + c.h; ++y) {
        // The index is not checked, so this relies on the noted rectangles being clipped to the
        // page.
        for (int x = c.x; x < c.x + c.w; ++x) covered[y * kit::kPageWidth + x] = true;
      }
    }
    for (size_t i = 0; i < before.size(); ++i) {
      // The test works one way: a noted pixel may be unchanged, but a changed pixel must have been
      // noted.
      ASSERT_TRUE(covered[i] || before[i] == now[i]) << "step " << step << " pixel " << i;
    }
    // Taking the changes emptied the record, so the next step has to be compared with the picture
    // as it is now.
    before.assign(now, now + before.size());
  }
}

}  // namespace
