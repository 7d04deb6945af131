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
// Nothing outside src/host/sdl sees SDL: this header only names its types.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/diff.h"
#include "host/geometry.h"
#include "host/scaler.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/video.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace host {

class SdlAudio;
class SdlGamepads;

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
  void pump() override;

  bool fullscreen() const;
  // False when sound is off or no sound device could be opened.
  bool has_audio() const { return audio_ != nullptr; }
  bool mouse_captured() const { return captured_; }
  // Gamepads connected now.
  int gamepads() const;
  SDL_Window* window() const { return window_; }
  // Pictures sent to the screen so far, whole or in part.
  int64_t presents() const { return presents_; }

 private:
  SdlHost(const SdlOptions& options, int64_t start_ns);
  bool create(std::string* error);
  void on_refresh();
  void pack(const Rect& region);
  void handle_queued();
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_Event& event);
  void handle_key_down(const SDL_Event& event);
  void handle_key_up(const SDL_Event& event);
  void handle_text(const char* text);
  void handle_motion(int xrel, int yrel);
  void handle_button(const SDL_Event& event, bool down);
  void toggle_fullscreen();
  void take_screenshots();
  void capture_mouse();
  void release_mouse();
  void present();
  SDL_Surface* canvas_for(SDL_Surface* window_surface);

  SdlOptions options_;
  int64_t start_ns_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  // Drawn on instead of the window's surface where that one's pixels cannot
  // be blended byte by byte, and copied over; null otherwise.
  SDL_Surface* shadow_ = nullptr;
  // Null without sound.
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlGamepads> gamepads_;
  kit::RefreshHandle refreshing_;

  // The visual page at the latest refresh, and the one before while they
  // are compared.
  std::vector<kit::Rgb> rgb_, previous_rgb_;
  ChangedRegions changed_;
  // rgb_ in the pixel layout of the surface drawn on, packed_format_.
  std::vector<uint32_t> packed_;
  uint32_t packed_format_ = 0;
  struct Layout {
    int r_shift, g_shift, b_shift;
    uint32_t alpha;
  };
  Layout layout_{16, 8, 0, 0};
  uint64_t shown_generation_ = 0;
  bool picture_known_ = false;
  // Page regions changed since the last present; or the whole window to
  // draw anew.
  std::vector<Rect> damage_;
  bool redraw_all_ = true;
  std::optional<PictureScaler> scaler_;
  int64_t presents_ = 0;
  // When the display was last asked for its events.
  int64_t display_asked_ns_ = 0;

  // Keys taken by the host itself (fullscreen, pointer release,
  // screenshots): their release is kept from the kit too.
  std::array<bool, 512> swallowed_{};

  bool captured_ = false;
  // The pointer is taken when the window first gets the focus; after it was
  // let go, only a click takes it back.
  bool capture_on_focus_ = true;
  // Buttons the kit was told are down.
  int buttons_down_ = 0;
  // A click that took the pointer back; its release is kept from the kit.
  int swallowed_buttons_ = 0;
  // Pointer motion not yet a whole page pixel: remainder / denominator.
  struct Fraction {
    int64_t remainder = 0, denominator = 1;
    // Adds numerator / denominator and takes out the whole part.
    int add(int64_t numerator, int64_t denominator);
  };
  Fraction motion_x_, motion_y_;
};

}  // namespace host
