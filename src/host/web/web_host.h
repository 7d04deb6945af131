// SPDX-License-Identifier: GPL-2.0-or-later
// The browser host: shows the emulated screen on the page's canvas, feeds the
// page's keyboard and pointer into the kit, plays the speaker through the
// page's audio and keeps chosen files of the working directory in the
// browser's storage.
//
// The game runs as it does in a window. Its waits reach sleep_until_ns(),
// which hands the browser its turn (the program is built with asyncify, so
// the game's stack is put away meanwhile); the page's event handlers and
// its audio callback run in those turns and call in through the functions
// web_page.js names.
//
//   host::WebHost page(options);
//   session.start(settings, &error);    // resets the kit
//   page.start();                       // after the kit's last reset
//   ...run the game...
//
// While the page is hidden or has lost the focus, the page pauses the host:
// the real clock stands still for the game until the page goes on, so
// emulated time, and with it everything the game does and traces, knows
// nothing of the pause. A turn the browser kept from the page for long (a
// page frozen without a word) is left out of the game's time the same way.
//
// With holds the host runs the emulated timeline of a headless run instead,
// paced to the real clock: time moves only as the game waits and polls, so
// a run with a fixed seed and clock shows at refresh R exactly what a
// headless run shows there. At each hold it stops at the start of the
// refresh until the page says to go on; what is typed meanwhile arrives at
// that refresh.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/pad_keys.h"
#include "host/settings.h"
#include "host/visual_page.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/speaker.h"
#include "kit/video.h"

namespace host {

struct WebOptions {
  Scale scale = Scale::sharp;
  bool audio = true;
  bool mouse = true;
  // Early: a picture drawn on the hidden page is shown while the game waits
  // for the retrace before copying it (host/visual_page.h); not with holds,
  // whose pictures are those a headless run shows at each refresh.
  Present present = Present::early;
  // Refreshes to stop at, in rising order; none: follow the real clock.
  std::vector<int64_t> holds;
  // Files of the working directory kept in the browser's storage.
  std::vector<std::string> stored_files;
  // Files the run writes anew, put in the storage as they change but never
  // taken from it, such as a recording being made.
  std::vector<std::string> saved_files;
  // Called between the game's steps when another page of the same site
  // stored a new copy of one of the stored files, which is then in the
  // working directory: the game may read it again.
  std::function<void()> stored_elsewhere;
};

class WebHost : public kit::Host {
 public:
  explicit WebHost(WebOptions options);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Brings the stored files back into the working directory, becomes the
  // kit's host, follows the emulated screen at every refresh and sets the
  // page going.
  void start();
  // Shows the last picture and lets the kit go; the destructor does it too.
  void finish();

  bool realtime() const override { return options_.holds.empty(); }
  int64_t real_ns() override;
  void sleep_until_ns(int64_t t_ns) override;
  void pump() override;

  // From the page. A key went down (or repeats) or up; answers whether the
  // browser's own action is to be kept from it.
  bool on_key(const char* code, const char* key, bool down, bool repeat, bool ctrl, bool meta);
  // The page lost the keyboard: every key is let go.
  void on_keyboard_lost();
  // Motion of the captured pointer in the window's device pixels.
  void on_pointer_motion(double dx, double dy);
  // `bit` as in fg_mousepos: 1 left, 2 right.
  void on_pointer_button(int bit, bool down);
  // The pointer was let go: its buttons are let go too.
  void on_pointer_released();
  // A tap on a touch screen, aimed at page pixel (x, y) (which may lie off
  // the picture): the left button, held for a few refreshes so that the
  // game's polls see it.
  void on_pointer_tap(int x, int y);
  // The steering gamepad: A and B as bits 1 and 2, Start and Back as 4 and
  // 8, the stick with the D-pad weighed in.
  void on_gamepad(bool connected, int buttons, int x, int y);
  // The page was hidden or lost the focus (true), or goes on (false).
  void on_pause(bool paused);
  // Another page stored a new copy of the file of that name.
  void on_stored(const char* name);
  // The refresh that began last, as far as the host has followed it.
  int64_t refresh() const { return refresh_; }
  // The window's drawable changed size: where the picture lands in it.
  PictureGeometry layout(int width, int height);
  void render_audio(int16_t* out, int frames);

 private:
  struct FileState {
    bool exists = false;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t mtime_ns = 0;
    bool operator==(const FileState& other) const;
  };

  void on_refresh(int64_t refresh);
  void take_picture(bool ahead);
  bool ahead_due() const;
  void pace(int64_t refresh);
  void hold(int64_t refresh);
  void save_changed_files();
  FileState file_state(const char* name) const;
  void take_stored_changes();
  void present();
  void yield_ms(double ms);
  // The real clock since the host started, pauses included.
  int64_t clock_ns() const;
  // The emulated time the speaker stream follows.
  int64_t stream_ns();

  WebOptions options_;
  kit::RefreshHandle refreshing_;
  double start_ms_;
  // Real time the game is not to see: pauses, and turns the browser kept.
  int64_t frozen_ns_ = 0;
  bool paused_ = false;
  int64_t paused_at_ns_ = 0;
  int64_t refresh_ = -1;
  int tap_refreshes_left_ = 0;
  size_t next_hold_ = 0;
  // Where refresh 0 began on the real clock, while holds pace the timeline.
  int64_t origin_ns_ = 0;
  bool origin_known_ = false;
  int64_t last_yield_ns_ = 0;

  VisualPage page_;
  std::array<uint8_t, kit::kPageWidth * kit::kPageHeight * 4> rgba_{};
  std::vector<Rect> changed_;
  bool needs_present_ = true;
  int64_t presented_refresh_ = -1;

  std::array<bool, 128> held_{};
  int buttons_down_ = 0;
  double motion_x_ = 0, motion_y_ = 0;
  PictureGeometry geometry_{};

  PadKeys pad_keys_;
  kit::SpeakerStream stream_;

  std::vector<FileState> file_states_;
  bool stored_elsewhere_ = false;
};

}  // namespace host
