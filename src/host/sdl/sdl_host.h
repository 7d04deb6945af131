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
// through on_window_active() and on_window_inactive(), and every reason to
// stand still through pause_event() (host/pause.h): while the game stands
// still its clock does not move, the sound is held, the game is told of no
// input, and the window shows the picture dimmed with the host's notice.
//
// Nothing outside src/host/sdl sees SDL: this header only names its types.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/pause.h"
#include "host/present_pace.h"
#include "host/settings.h"
#include "host/sdl/sdl_hotkeys.h"
#include "host/visual_page.h"
#include "host/window_conf.h"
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
  SDL_Window* window() const { return window_; }
  // Pictures sent to the screen so far, whole or in part, and when the
  // latest was (real_ns()).
  int64_t presents() const;
  int64_t presented_ns() const { return presented_ns_; }
  // Whether the game stands still for the window's sake.
  bool frozen() const { return pause_.frozen; }

 private:
  SdlHost(const SdlOptions& options, int64_t start_ns);
  bool create(std::string* error);
  void on_refresh();
  // Shows what changed of the visual page, or the hidden page it waits to
  // copy, unless this refresh was shown.
  void present_if_due();
  // The game waits for the retrace before a copy, and its picture may be
  // shown already.
  bool ahead_due() const;
  // Sleeps until the game's clock reaches t_ns, or until events came in
  // and were handled when `until_event`.
  void wait_for(int64_t t_ns, bool until_event);
  void handle_queued();
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_Event& event);
  // The window got or lost the keyboard focus: the one way in for both.
  void on_window_active();
  void on_window_inactive();
  // Every reason to stand still or go on comes through here.
  void pause_event(PauseEvent event);
  void go_on();
  void handle_frozen_key(const SDL_Event& event);
  void show_paused();
  bool shown() const;
  void tell_game(const KeyChanges& changes);
  void place_window(const std::string& placement_file);
  void fit_to_frame();
  void remember_placement();
  void handle_key_down(const SDL_Event& event);
  void handle_key_up(const SDL_Event& event);
  void handle_text(const char* text);
  void toggle_fullscreen();
  void take_screenshots();
  void restore_title_when_due();

  SdlOptions options_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<SdlMouse> mouse_;
  // Null without sound.
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlGamepads> gamepads_;
  Hotkeys hotkeys_;
  kit::RefreshHandle refreshing_;

  PauseState pause_;
  // The emulated clock is the steady clock less clock_offset_ns_; while the
  // game stands still it reads frozen_at_ns_ instead (-1: running). Both are
  // read by the sound thread too.
  std::atomic<int64_t> clock_offset_ns_;
  std::atomic<int64_t> frozen_at_ns_{-1};
  // The picture shown while the game stands still.
  std::vector<kit::Rgb> paused_picture_;
  // The text of a key the host took follows it: it is not the game's either.
  bool drop_text_ = false;
  // The window's area when last not fullscreen.
  WindowPlacement placement_;
  // The placement the window opened with, until it is fitted with the frame.
  std::optional<WindowPlacement> unfitted_;
  // When the title that tells of a screenshot gives way again (steady_ns());
  // 0 while the title is the game's.
  int64_t title_until_ns_ = 0;

  // The picture shown, and what changed in it at the latest present.
  VisualPage page_;
  std::vector<Rect> changed_;
  bool presented_this_refresh_ = false;
  int64_t presented_ns_ = 0;
  PresentPace pace_;
  // Null where the display is neither X11 nor Wayland: SDL is asked to wait then.
  std::unique_ptr<DisplayWait> display_;
  // On the steady clock: when the display was last asked for its events,
  // when SDL last looked at everything it watches (the display, gamepads
  // plugged in), and when a sleep last ended.
  int64_t display_asked_ns_ = 0;
  int64_t sdl_pumped_ns_ = 0;
  int64_t slept_ns_ = 0;
};

}  // namespace host
