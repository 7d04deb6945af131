// The window host: shows the emulated screen in a desktop window, feeds the
// host's keyboard and mouse into the kit, and plays the speaker.
//
//   host::SdlOptions options{settings.scale, settings.audio, settings.mouse};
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
#include <string>

#include "host/sdl/sdl_geometry.h"
#include "kit/host.h"
#include "kit/video.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host {

class SdlAudio;

struct SdlOptions {
  Scale scale = Scale::sharp;
  // Off: no audio device is opened.
  bool audio = true;
  // Off: the pointer is never captured (the kit is told of no mouse elsewhere).
  bool mouse = true;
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
  // main returns (its sound reads the kit's speaker); once it is gone its
  // listener does nothing.
  void start();

  bool realtime() const override { return true; }
  int64_t real_ns() override;
  void sleep_until_ns(int64_t t_ns) override;
  void pump() override;

  bool fullscreen() const;
  // False when sound is off or no sound device could be opened.
  bool has_audio() const { return audio_ != nullptr; }
  bool mouse_captured() const { return captured_; }
  SDL_Window* window() const { return window_; }
  // Frames shown so far.
  int64_t presents() const { return presents_; }

 private:
  SdlHost(const SdlOptions& options, int64_t start_ns);
  bool create(std::string* error);
  void on_refresh();
  void upload_page();
  void handle(const SDL_Event& event);
  void handle_window_event(const SDL_Event& event);
  void handle_key_down(const SDL_Event& event);
  void handle_key_up(const SDL_Event& event);
  void handle_text(const char* text);
  void handle_motion(int xrel, int yrel);
  void handle_button(const SDL_Event& event, bool down);
  void toggle_fullscreen();
  void capture_mouse();
  void release_mouse();
  int64_t present_time(int64_t now, int64_t t_ns) const;
  void present();
  SDL_Texture* prescale(const PictureGeometry& geometry);
  void note_display_rate();

  SdlOptions options_;
  int64_t start_ns_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* page_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;
  int prescaled_w_ = 0, prescaled_h_ = 0;
  // Null without sound.
  std::unique_ptr<SdlAudio> audio_;
  // Gone with the host, so that a refresh listener left behind in the kit
  // then does nothing.
  std::shared_ptr<SdlHost*> self_;

  std::array<kit::Rgb, kit::kPageWidth * kit::kPageHeight> rgb_{};
  uint64_t shown_generation_ = 0;
  bool picture_known_ = false;
  bool needs_present_ = true;
  int64_t last_present_ns_ = 0;
  int64_t frame_ns_ = 0;
  int64_t presents_ = 0;

  // Keys taken by the host itself (fullscreen, pointer release): their
  // release is kept from the kit too.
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
