// SPDX-License-Identifier: GPL-2.0-or-later
// The window host: shows the emulated screen in a desktop window, feeds the
// host's keyboard, mouse and gamepads into the kit, plays the speaker, and
// takes screenshots on F12.
//
//   host::SdlOptions options{settings.scale, settings.audio, settings.mouse, scores_folder()};
//   std::string why;
//   auto window = host::SdlHost::open(options, &why);
//   if (!window) { ...report why... }
//   session.start(settings, &error);      // resets the kit
//   window->start();                      // after the kit's last reset
//   ...run the game; closing the window ends it with kit::QuitRequested...
//   window.reset();                       // before main returns
//
// Its parts each keep one job: sdl_window the window's place, fullscreen
// and title, sdl_keyboard the keys and text (sdl_hotkeys the host's own),
// sdl_mouse the pointer, sdl_pacing when to look, sleep and present,
// sdl_present the picture, sdl_pause the game's clock and its standing
// still, sdl_gamepads and sdl_audio their devices; the host starts SDL,
// switches on each event and hands it to its part. Every change of the
// keyboard focus goes through on_window_active() and on_window_inactive(),
// and every reason to stand still through pause_event() (host/pause.h):
// while the game stands still its clock does not move, the sound is held,
// the game is told of no input, and the window shows the picture dimmed
// with the host's notice.
//
// Nothing outside src/host/sdl sees SDL: this header only names its types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/pause.h"
#include "host/settings.h"
#include "host/sdl/sdl_keyboard.h"
#include "host/sdl/sdl_pause.h"
#include "host/sdl/sdl_window.h"
#include "kit/clock.h"
#include "kit/host.h"

struct SDL_Window;
union SDL_Event;

namespace host {

class Presenter;
class SdlAudio;
class SdlGamepads;
class SdlMouse;
class SdlPacing;

struct SdlOptions {
  Scale scale = Scale::sharp;
  // Off: no audio device is opened.
  bool audio = true;
  // Off: the pointer is never captured (the kit is told of no mouse elsewhere).
  bool mouse = true;
  // Where F12 puts its screenshots.
  std::string shot_folder = ".";
  // The speaker's loudness in percent.
  int volume = 100;
  // On: the game stands still while the window is away (host/pause.h);
  // main follows VORTELIX_FOCUS_PAUSE.
  bool focus_pause = false;
  // Where the window's size, place and fullscreen state are kept between
  // runs (host/window_conf.h); empty: nowhere.
  std::string placement_file = "";
  // Early: a picture the game draws on its hidden page is shown while it
  // waits for the retrace before copying it (host/visual_page.h).
  Present present = Present::early;
};

class SdlHost : public kit::Host {
 public:
  // Opens the window (and the audio device, where there is one); null with
  // SDL's reason in `error` when no window can be opened.
  static std::unique_ptr<SdlHost> open(const SdlOptions& options, std::string* error);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Becomes the kit's host, follows the emulated screen at every refresh and
  // starts the sound. kit::reset() forgets the refresh listener, so this
  // comes after it. The host must outlive the run, and be destroyed before
  // main returns (its sound reads the kit's speaker); its listener goes with it.
  void start();

  bool realtime() const override { return true; }
  int64_t real_ns() override;
  void sleep_until_ns(int64_t t_ns) override;
  void sleep_until_event_ns(int64_t t_ns) override;
  void pump() override;

  bool fullscreen() const;
  // False when sound is off or no sound device could be opened.
  bool has_audio() const { return audio_ != nullptr; }
  // The sound device plays: there is one, and the game does not stand still.
  bool sound_playing() const;
  bool mouse_captured() const;
  // Gamepads connected now.
  int gamepads() const;
  SDL_Window* window() const { return window_->get(); }
  // Pictures sent to the screen so far, whole or in part, and when the
  // latest was (real_ns()).
  int64_t presents() const;
  int64_t presented_ns() const { return presented_ns_; }
  // Whether the game stands still for the window's sake.
  bool frozen() const { return pause_.frozen(); }

 private:
  SdlHost(const SdlOptions& options, int64_t start_ns);
  bool create(std::string* error);
  void on_refresh();
  // Presents the picture when it is due, unless the game stands still.
  void present_if_due();
  // Sleeps until the game's clock reaches t_ns, or until events came in
  // and were handled when `until_event`.
  void wait_for(int64_t t_ns, bool until_event);
  void handle_queued();
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_Event& event);
  void handle_key_down(const SDL_Event& event);
  // The window got or lost the keyboard focus: the one way in for both.
  void on_window_active();
  void on_window_inactive();
  // Every reason to stand still or go on comes through here.
  void pause_event(PauseEvent event);
  void go_on();
  void show_paused();
  void toggle_fullscreen();
  void take_screenshots();

  SdlOptions options_;
  bool sdl_started_ = false;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<SdlPacing> pacing_;
  std::unique_ptr<SdlMouse> mouse_;
  // Null without sound.
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlGamepads> gamepads_;
  SdlKeyboard keyboard_;
  kit::RefreshHandle refreshing_;
  SdlPause pause_;
  int64_t presented_ns_ = 0;
};

}  // namespace host
