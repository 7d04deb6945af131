// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/frame.h"

#include "kit/video.h"

// Draws pictures and steps positioned scenes through arrays of frames that the scenes point to but
// do not free. InitScene or InitAuto must run before drawing, since they set the current frame and
// the size. An AutoScene then advances from its own Draw: the frame is shown first and the delay
// counted afterwards. Drawing uses y2 rather than y, so a changed position shows only once y2 has
// been recomputed.
Frame::~Frame() {
  if (image != nullptr && owned) delete[] image;
  image = nullptr;
}

void SceneData::Draw() {
  fg_move(x, y2);
  fg_drwimage(frame->image, frame->byteWidth, frame->height);
}

namespace {

void FitToSize(SceneData& s) {
  s.x2 = static_cast<int16_t>(s.x + s.width - 1);
  s.y2 = static_cast<int16_t>(s.y + s.height - 1);
}

void TakeFrameSize(SceneData& s) {
  s.height = s.frame->height;
  s.width = s.frame->width;
  FitToSize(s);
}

}  // namespace

// SetFrame is called through the table so that a derived scene's own
// selection (an AutoScene's finished state) applies from the start.
void Scene::InitScene(int count, Frame* frames, int fixedGeometry) {
  frameCount = static_cast<int16_t>(count);
  this->frames = frames;
  this->fixedGeometry = static_cast<int16_t>(fixedGeometry);
  // SetFrame reads frames and fixedGeometry, so both are stored before this call.
  SetFrame(0);
  if (this->fixedGeometry) TakeFrameSize(*this);
}

void Scene::SetFrame(int index) {
  frameIndex = static_cast<int16_t>(index);
  frame = frames + index;
  if (!fixedGeometry) TakeFrameSize(*this);
}

// The qualified call bypasses an override of SetFrame, which is why AutoScene::MoveFrame works out
// done itself.
void Scene::MoveFrame(int delta) { Scene::SetFrame(frameIndex + delta); }

void AutoScene::Draw() {
  SceneData::Draw();
  DelayAdvance();
}

void AutoScene::SetFrame(int index) {
  done = index > frameCount - 1;
  Scene::SetFrame(index);
}

void AutoScene::MoveFrame(int delta) {
  done = frameIndex + delta > frameCount - 1;
  Scene::MoveFrame(delta);
}

void AutoScene::InitAuto(int count, Frame* frames, int fixedGeometry, int loop, int bounce) {
  InitScene(count, frames, fixedGeometry);
  this->loop = static_cast<int16_t>(loop);
  this->bounce = static_cast<int16_t>(bounce);
  firstFrame = 0;
  lastFrame = static_cast<int16_t>(count - 1);
  delay = 0;
  delayCount = 0;
  done = 0;
  frameIndex = firstFrame;
  step = 1;
}

int AutoScene::DelayAdvance() {
  ++delayCount;
  // With delay 3 every third draw steps; 0 and 1 both step on each draw.
  if (delayCount < delay) return 0;
  delayCount = 0;
  NextFrame();
  return 1;
}

void AutoScene::NextFrame() {
  if (done) return;
  if (!fixedGeometry) {
    // The offsets belong to the frame being left, so they are added before MoveFrame replaces it.
    x = static_cast<int16_t>(x + frame->dx);
    y = static_cast<int16_t>(y + frame->dy);
    FitToSize(*this);
  }
  MoveFrame(step);
  if (firstFrame <= frameIndex && frameIndex <= lastFrame) return;

  // Off the play range: a looping scene starts again, a bouncing one turns
  // back at the upper end; anything else has finished.
  done = !(loop || (bounce && frameIndex >= firstFrame));
  if (done) return;
  if (bounce) {
    step = static_cast<int16_t>(-step);
    // With frames 0-2, stepping to 3 turns step into -1 and moves back by 2 to frame 1, so the end
    // frame is not shown twice running.
    MoveFrame(2 * step);
  } else {
    SetFrame(firstFrame);
  }
}

void LoadFrames(Frame* source, Frame* target, int* indexes, int count) {
  for (int i = 0; i < count; ++i) target[i] = source[indexes[i]];
}
