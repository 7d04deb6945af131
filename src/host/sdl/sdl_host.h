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
// Its parts each keep one job: sdl_hotkeys the host's own keys, sdl_mouse
// the pointer, sdl_present the picture, sdl_gamepads and sdl_audio their
// devices; the host starts SDL, opens the window, pumps and sleeps, and
// hands each event to its part. Every change of the keyboard focus goes
// through on_window_active() and on_window_inactive().
//
// Nothing outside src/host/sdl sees SDL: this header only names its types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/sdl/sdl_hotkeys.h"
#include "host/visual_page.h"
#include "kit/clock.h"
#include "kit/host.h"

struct SDL_Window;
union SDL_Event;

namespace host {

class DisplayWait;
class Presenter;
class SdlAudio;
class SdlGamepads;
class SdlMouse;

struct SdlOptions {
  Scale scale = Scale::sharp;
  // Off: no audio device is opened.
  bool audio = true;
  // Off: the pointer is never captured (the kit is told of no mouse elsewhere).
  bool mouse = true;
  // Where F12 puts its screenshots.
  std::string shot_folder = ".";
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
  bool mouse_captured() const;
  // Gamepads connected now.
  int gamepads() const;
  SDL_Window* window() const { return window_; }
  // Pictures sent to the screen so far, whole or in part, and when the
  // latest was (real_ns()).
  int64_t presents() const;
  int64_t presented_ns() const { return presented_ns_; }

 private:
  SdlHost(const SdlOptions& options, int64_t start_ns);
  bool create(std::string* error);
  void on_refresh();
  // Shows what changed of the visual page, unless this refresh was shown.
  void present_if_due();
  // Sleeps until the real clock reaches t_ns, or until events came in and
  // were handled when `until_event`.
  void wait_for(int64_t t_ns, bool until_event);
  void handle_queued();
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_Event& event);
  // The window got or lost the keyboard focus: the one way in for both.
  void on_window_active();
  void on_window_inactive();
  void handle_key_down(const SDL_Event& event);
  void handle_key_up(const SDL_Event& event);
  void handle_text(const char* text);
  void toggle_fullscreen();
  void take_screenshots();

  SdlOptions options_;
  int64_t start_ns_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<SdlMouse> mouse_;
  // Null without sound.
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlGamepads> gamepads_;
  Hotkeys hotkeys_;
  kit::RefreshHandle refreshing_;

  // The picture shown, and what changed in it at the latest present.
  VisualPage page_;
  std::vector<Rect> changed_;
  bool presented_this_refresh_ = false;
  int64_t presented_ns_ = 0;
  // Null where the display is not X11: SDL is asked to wait then.
  std::unique_ptr<DisplayWait> display_;
  // When the display was last asked for its events, and when SDL last
  // looked at everything it watches (the display, gamepads plugged in).
  int64_t display_asked_ns_ = 0;
  int64_t sdl_pumped_ns_ = 0;
  // When a sleep last ended.
  int64_t slept_ns_ = 0;
};

}  // namespace host
