// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures in the kit's image format, and the positioned, animated scenes
// that show them.
#pragma once

#include <cstdint>

// One picture. An owned image comes from new (std::nothrow) uint8_t[size]
// and is released with the frame; copies share the picture.
struct Frame {
  int32_t size = 0;
  int16_t byteWidth = 0;
  uint8_t* image = nullptr;
  int16_t owned = 0;
  // How far a self-advancing scene moves when it leaves this frame.
  int16_t dx = 0;
  int16_t dy = 0;
  int16_t height = 0;
  int16_t width = 0;

  ~Frame();
};

// The drawable base: a position and a current frame.
class SceneData {
 public:
  int16_t fixedGeometry;
  int16_t x;
  int16_t y;
  int16_t x2;
  int16_t y2;
  int16_t height;
  int16_t width;
  Frame* frames;
  Frame* frame;
  int16_t frameCount;
  int16_t frameIndex;

  // The current frame with its lower-left pixel at (x, y2) on the active page.
  virtual void Draw();
};

// A scene changes frame only when its owner says so. The game's scenes are
// static and start zeroed; every field is set by InitScene.
class Scene : public SceneData {
 public:
  virtual ~Scene() = default;
  virtual void SetFrame(int index);
  virtual void MoveFrame(int delta);

  void InitScene(int count, Frame* frames, int fixedGeometry);
};

// A scene that steps through its frames by itself, one step per `delay`
// draws, and may loop, bounce back and forth, or finish.
class AutoScene : public Scene {
 public:
  int16_t loop;
  int16_t bounce;
  int16_t delayCount;
  int16_t delay;
  int16_t firstFrame;
  int16_t lastFrame;
  int16_t done;
  int16_t step;

  void Draw() override;
  ~AutoScene() override = default;
  void SetFrame(int index) override;
  void MoveFrame(int delta) override;

  void InitAuto(int count, Frame* frames, int fixedGeometry, int loop, int bounce);
  int DelayAdvance();
  void NextFrame();
};

// The second base of the game objects.
class GameObject {
 public:
  int16_t active = 0;

  virtual void Action() {}
};

// Shallow copies: target[i] = source[indexes[i]].
void LoadFrames(Frame* source, Frame* target, int* indexes, int count);
