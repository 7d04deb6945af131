// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/frame.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "display/graphic.h"
#include "kit/host.h"
#include "kit/video.h"

namespace {

// Frames of distinct sizes, with one spare record on either side so that an
// index one step outside the list still names a frame.
class Frames {
 public:
  // Record i is 10 + i wide and 5 + i high. As the list starts at record 1, its first frame is 11
  // by 6 and its second 12 by 7.
  explicit Frames(int count) : records_(count + 2) {
    for (int i = 0; i < count + 2; ++i) {
      records_[i].width = static_cast<int16_t>(10 + i);
      records_[i].height = static_cast<int16_t>(5 + i);
    }
  }
  // Points into the vector, so the Frames object must outlive any scene using the list. Index -1
  // and index count are still valid records.
  Frame* list() { return records_.data() + 1; }

 private:
  std::vector<Frame> records_;
};

TEST(Scene, FixedGeometryKeepsTheFirstFramesSize) {
  Frames frames(2);
  // Far from the first frame's 11 by 6, so a size taken from the wrong frame is obvious.
  frames.list()[1].width = 30;
  frames.list()[1].height = 20;
  Scene s{};
  s.x = 100;
  s.y = 50;
  // The position is set beforehand because InitScene selects frame 0 and works out x2 and y2 from
  // it. The last argument, 1, fixes the geometry.
  s.InitScene(2, frames.list(), 1);
  EXPECT_EQ(s.width, frames.list()[0].width);
  EXPECT_EQ(s.x2, 100 + frames.list()[0].width - 1);
  EXPECT_EQ(s.y2, 50 + frames.list()[0].height - 1);

  // The picture changes but the extent does not: the right edge stays at 100 + 11 - 1 = 110 and
  // the bottom at 50 + 6 - 1 = 55.
  s.SetFrame(1);
  EXPECT_EQ(s.frame, frames.list() + 1);
  EXPECT_EQ(s.width, frames.list()[0].width);
  EXPECT_EQ(s.height, frames.list()[0].height);
  EXPECT_EQ(s.x2, 100 + frames.list()[0].width - 1);
  EXPECT_EQ(s.y2, 50 + frames.list()[0].height - 1);
}

TEST(Scene, FreeGeometryFollowsTheFrameKeepingTheLeftEdge) {
  Frames frames(2);
  frames.list()[1].width = 30;
  frames.list()[1].height = 20;
  Scene s{};
  s.x = 100;
  s.y = 50;
  s.InitScene(2, frames.list(), 0);
  s.SetFrame(1);
  EXPECT_EQ(s.x, 100);
  EXPECT_EQ(s.width, 30);
  // The edges are inclusive: 100 + 30 - 1 = 129, and 50 + 20 - 1 = 69 for the bottom.
  EXPECT_EQ(s.x2, 129);
  EXPECT_EQ(s.y2, 69);

  // Takes a step relative to the current frame, and the extent must shrink back with it.
  s.MoveFrame(-1);
  EXPECT_EQ(s.frameIndex, 0);
  EXPECT_EQ(s.frame, frames.list());
  EXPECT_EQ(s.x2, 100 + frames.list()[0].width - 1);
}

// Records which frame selections reach the object's own operations.
class TracingScene : public AutoScene {
 public:
  std::vector<std::string> calls;
  // Logs the call and then passes it to the base class, so the scene still behaves normally while
  // being traced.
  void SetFrame(int index) override {
    calls.push_back("Set " + std::to_string(index));
    AutoScene::SetFrame(index);
  }
  void MoveFrame(int delta) override {
    calls.push_back("Move " + std::to_string(delta));
    AutoScene::MoveFrame(delta);
  }
};

TEST(Scene, FrameChangesGoThroughTheObjectsOwnOperations) {
  Frames frames(2);
  TracingScene s{};
  s.InitAuto(2, frames.list(), 1, 1, 0);
  s.NextFrame();
  s.NextFrame();
  // The first entry comes from InitAuto. With two frames the first step reaches index 1; the
  // second moves past the end and is followed by a selection of frame 0. Direct writes to the
  // frame index would leave gaps in this log.
  EXPECT_EQ(s.calls, (std::vector<std::string>{"Set 0", "Move 1", "Move 1", "Set 0"}));
}

// Builds a scene with free geometry at position 0, 0. The returned scene keeps pointers into
// frames, so the caller has to keep that object alive.
AutoScene Running(Frames& frames, int count, int loop, int bounce) {
  AutoScene s{};
  s.InitAuto(count, frames.list(), 0, loop, bounce);
  return s;
}

struct SequenceCase {
  int loop;
  int bounce;
  // The frame indexes in order, beginning with the one selected at the start. The two fields after
  // it describe the state one step beyond this list.
  std::vector<int> shown;
  bool finishes;
  int finalIndex;
};

class Sequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequence, FourFrames) {
  const SequenceCase& c = GetParam();
  Frames frames(4);
  AutoScene s = Running(frames, 4, c.loop, c.bounce);
  std::vector<int> shown{s.frameIndex};
  while (shown.size() < c.shown.size()) {
    s.NextFrame();
    // Being done before the listed frames have run out would mean the sequence is too short, and
    // stepping on would prove nothing.
    ASSERT_FALSE(s.done) << "after " << shown.size() << " frames";
    EXPECT_EQ(s.frame, frames.list() + s.frameIndex);
    shown.push_back(s.frameIndex);
  }
  EXPECT_EQ(shown, c.shown);
  // The step after the last listed frame, where a sequence either finishes or begins another
  // round.
  s.NextFrame();
  EXPECT_EQ(s.done != 0, c.finishes);
  EXPECT_EQ(s.frameIndex, c.finalIndex);
}

// Without looping, a forward run finishes at index 4 and a bouncing run at -1, one step outside
// the list on the side it left. When bouncing, the end frames are shown once per turn: 3 is
// followed by 2, and 0 by 1.
INSTANTIATE_TEST_SUITE_P(
    LoopAndBounce, Sequence,
    ::testing::Values(SequenceCase{0, 0, {0, 1, 2, 3}, true, 4},
                      SequenceCase{1, 0, {0, 1, 2, 3, 0, 1, 2, 3}, false, 0},
                      SequenceCase{0, 1, {0, 1, 2, 3, 2, 1, 0}, true, -1},
                      SequenceCase{1, 1, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0}, false, 1}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) {
      return "Loop" + std::to_string(info.param.loop) + "Bounce" + std::to_string(info.param.bounce);
    });

TEST(AutoScene, FinishedSceneIgnoresNextFrameUntilReselected) {
  Frames frames(4);
  AutoScene s = Running(frames, 4, 0, 0);
  // Three steps reach the last frame and the fourth goes past it to index 4.
  for (int i = 0; i < 4; ++i) s.NextFrame();
  ASSERT_TRUE(s.done);
  int16_t x = s.x;
  s.NextFrame();
  EXPECT_TRUE(s.done);
  EXPECT_EQ(s.frameIndex, 4);
  EXPECT_EQ(s.x, x);

  // Selecting a valid frame clears the finished state, so a scene can be run again.
  s.SetFrame(0);
  EXPECT_FALSE(s.done);
  EXPECT_EQ(s.frameIndex, 0);
}

TEST(AutoScene, SetFramePastTheListFinishes) {
  Frames frames(4);
  AutoScene s = Running(frames, 4, 0, 0);
  // Index 3 is the last of four frames and still valid; 4 equals the count and is the first index
  // that finishes.
  s.SetFrame(3);
  EXPECT_FALSE(s.done);
  s.SetFrame(4);
  EXPECT_TRUE(s.done);
}

// With one frame each step leaves the list at once: a looping scene returns to frame 0 and never
// finishes, while a single run is done after the first step.
TEST(AutoScene, SingleFrame) {
  Frames frames(1);
  AutoScene looping = Running(frames, 1, 1, 0);
  for (int i = 0; i < 5; ++i) {
    looping.NextFrame();
    EXPECT_FALSE(looping.done);
    EXPECT_EQ(looping.frameIndex, 0);
  }
  AutoScene once = Running(frames, 1, 0, 0);
  once.NextFrame();
  EXPECT_TRUE(once.done);
}

TEST(AutoScene, DelaySixAdvancesEverySixthCall) {
  Frames frames(4);
  AutoScene s = Running(frames, 4, 1, 0);
  s.delay = 6;
  std::vector<int> advanced;
  for (int call = 1; call <= 12; ++call)
    if (s.DelayAdvance()) advanced.push_back(call);
  // A nonzero result marks a call that advanced the frame. Twelve calls with a delay of 6 give two
  // advances, hence frame 2.
  EXPECT_EQ(advanced, (std::vector<int>{6, 12}));
  EXPECT_EQ(s.frameIndex, 2);

  // Restarts the wait, so five calls pass without an advance and the sixth makes one.
  s.delayCount = 0;
  for (int call = 1; call <= 5; ++call) EXPECT_EQ(s.DelayAdvance(), 0);
  EXPECT_EQ(s.DelayAdvance(), 1);
}

// A delay of 0 must act like 1 and not block the scene: three calls move it from frame 0 to frame
// 3.
TEST(AutoScene, DelayZeroOrOneAdvancesOnEveryCall) {
  for (int16_t delay : {0, 1}) {
    Frames frames(4);
    AutoScene s = Running(frames, 4, 1, 0);
    s.delay = delay;
    for (int call = 1; call <= 3; ++call) EXPECT_EQ(s.DelayAdvance(), 1) << "delay " << delay;
    EXPECT_EQ(s.frameIndex, 3);
  }
}

// The delay counter runs on after the scene is done: the third call reports 1 and resets the
// count, yet the frame index stays where it finished. A caller can thus use the result for timing,
// but not as proof that the picture changed.
TEST(AutoScene, FinishedSceneStillCountsDelay) {
  Frames frames(1);
  AutoScene s = Running(frames, 1, 0, 0);
  s.NextFrame();
  s.delay = 3;
  s.delayCount = 0;
  EXPECT_EQ(s.DelayAdvance(), 0);
  EXPECT_EQ(s.delayCount, 1);
  EXPECT_EQ(s.DelayAdvance(), 0);
  EXPECT_EQ(s.DelayAdvance(), 1);
  EXPECT_EQ(s.delayCount, 0);
  EXPECT_TRUE(s.done);
  EXPECT_EQ(s.frameIndex, 1);
}

TEST(AutoScene, FreeGeometryMovesByTheDisplacementOfTheFrameLeft) {
  Frames frames(3);
  frames.list()[0].dx = 3;
  frames.list()[0].dy = -2;
  frames.list()[1].dx = 1;
  // With free geometry, leaving frame 0 adds (3,-2) and leaving frame 1 adds (1,0), so (50,40)
  // becomes (54,38). Using the frame entered instead would give x = 51. With fixed geometry the
  // displacements are ignored.
  for (int fixed : {0, 1}) {
    AutoScene s{};
    s.x = 50;
    s.y = 40;
    s.InitAuto(3, frames.list(), fixed, 0, 0);
    s.NextFrame();
    s.NextFrame();
    EXPECT_EQ(s.x, fixed ? 50 : 54);
    EXPECT_EQ(s.y, fixed ? 40 : 38);
    EXPECT_EQ(s.x2, s.x + s.width - 1);
    EXPECT_EQ(s.y2, s.y + s.height - 1);
  }
}

TEST(LoadFrames, CopiesTheChosenRecordsInOrder) {
  Frames source(4);
  std::vector<Frame> target(2);
  // Target 0 receives source frame 3, which is 14 wide, and target 1 receives frame 1, which is 12
  // wide, so swapped or ignored indexes are noticed.
  int indexes[] = {3, 1};
  LoadFrames(source.list(), target.data(), indexes, 2);
  EXPECT_EQ(target[0].width, source.list()[3].width);
  EXPECT_EQ(target[1].width, source.list()[1].width);
}

// A frame cut from the active page as the object set-up does it.
void Cut(Frame& f, int left, int top, int width, int height) {
  f.width = static_cast<int16_t>(width);
  f.height = static_cast<int16_t>(height);
  f.size = static_cast<int32_t>(fg_imagesiz(width, height));
  // Bytes in one row of the picture. This depends on the mode, as the modes pack pixels
  // differently.
  f.byteWidth = static_cast<int16_t>(f.size / height);
  // The nothrow form returns null on failure, which the next check turns into a test failure
  // instead of an exception.
  f.image = new (std::nothrow) uint8_t[f.size];
  ASSERT_NE(f.image, nullptr);
  f.owned = 1;
  // The image is read upwards from the graphics cursor, so the cursor goes to the lower left
  // corner: a top of 0 and a height of 8 give row 7.
  fg_move(left, top + height - 1);
  fg_getimage(f.image, f.byteWidth, height);
}

struct ModeCase {
  kit::Adapter adapter;
  int mode;
};

class DrawOverBrick : public ::testing::TestWithParam<ModeCase> {};

// A ball picture drawn over a brick lets the brick show where it has colour 0.
TEST_P(DrawOverBrick, ColourZeroIsTransparent) {
  kit::reset();
  kit::set_adapter(GetParam().adapter);
  g.Init(GetParam().mode, 0, nullptr);
  constexpr int kSize = 8;
  fg_setcolor(7);
  // Two crossed rectangles make a rounded shape in the 8 by 8 square, leaving the border and
  // corners at colour 0.
  fg_rect(2, 5, 1, 6);
  fg_rect(1, 6, 2, 5);
  Frame ball;
  Cut(ball, 0, 0, kSize, kSize);
  // Reads back what was really drawn, since the stored pixel value for a colour differs between
  // modes.
  std::vector<uint8_t> ballPixels;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ballPixels.push_back(kit::pixel(g.hiddenPage, x, y));

  fg_setcolor(4);
  fg_rect(96, 143, 40, 47);
  uint8_t brick = kit::pixel(g.hiddenPage, 100, 40);
  ASSERT_NE(brick, 0);
  // Pixel (3,3) lies inside the ball. If ball and brick had the same value, the comparison could
  // not tell them apart.
  ASSERT_NE(brick, ballPixels[3 * kSize + 3]);

  Scene s{};
  // The ball covers rows 36-43 and the brick starts at row 40, so the upper half lies over black
  // and the lower half over brick. Transparency is thus checked against both.
  s.x = 104;
  s.y = 36;
  s.InitScene(1, &ball, 1);
  s.Draw();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      uint8_t b = ballPixels[y * kSize + x];
      int py = 36 + y;
      uint8_t under = py >= 40 ? brick : 0;
      EXPECT_EQ(kit::pixel(g.hiddenPage, 104 + x, py), b != 0 ? b : under) << x << "," << y;
    }
  EXPECT_EQ(kit::pixel(g.hiddenPage, 103, 44), brick);
  EXPECT_EQ(kit::pixel(g.hiddenPage, 112, 44), brick);
  // Draw works on the hidden page, so nothing may appear on the visible one yet.
  EXPECT_EQ(kit::pixel(g.visualPage, 108, 40), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawOverBrick,
                         ::testing::Values(ModeCase{kit::Adapter::vga, 19}, ModeCase{kit::Adapter::ega, 13},
                                           ModeCase{kit::Adapter::cga, 4}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                           return "Mode" + std::to_string(info.param.mode);
                         });

TEST(AutoScene, DrawShowsTheFrameThenCountsTheDraw) {
  kit::reset();
  kit::set_adapter(kit::Adapter::vga);
  g.Init(19, 0, nullptr);
  std::vector<Frame> pictures(2);
  fg_setcolor(9);
  fg_rect(0, 3, 0, 3);
  Cut(pictures[0], 0, 0, 4, 4);
  fg_setcolor(10);
  fg_rect(0, 3, 0, 3);
  Cut(pictures[1], 0, 0, 4, 4);
  // Clears the page the pictures were cut from, so the colours probed later come from Draw.
  fg_erase();

  AutoScene s{};
  s.x = 50;
  s.y = 60;
  s.InitAuto(2, pictures.data(), 1, 1, 0);
  // The frame is drawn before the scene advances: the first call shows colour 9 and leaves index 1
  // selected, and the second shows colour 10 and wraps to 0.
  s.Draw();
  EXPECT_EQ(kit::pixel(g.hiddenPage, 50, 60), 9);
  EXPECT_EQ(kit::pixel(g.hiddenPage, 53, 63), 9);
  EXPECT_EQ(s.frameIndex, 1);
  s.Draw();
  EXPECT_EQ(kit::pixel(g.hiddenPage, 50, 60), 10);
  EXPECT_EQ(s.frameIndex, 0);
}

}  // namespace
