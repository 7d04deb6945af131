// SPDX-License-Identifier: GPL-2.0-or-later
// The window host runs on the game's own thread. The game never hands over
// control: it draws, then waits or polls through the kit, and every such
// wait and poll calls sleep_until_ns(), sleep_until_event_ns() or pump()
// here. Those handle the window's events (keys, mouse, resizes, closing),
// and present the picture when it is due (sdl_pacing.h).
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "host/png.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_display_loss.h"
#include "host/sdl/sdl_gamepads.h"
#include "host/sdl/sdl_mouse.h"
#include "host/sdl/sdl_pacing.h"
#include "host/sdl/sdl_present.h"
#include "host/shot_folder.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/plain_text.h"

namespace host {

namespace {

// A sleep that would end this soon, and not at the start of a refresh, is
// not slept: see sleep_until_ns.
constexpr int64_t kUnsleptNs = 2 * kNsPerMs;

const std::vector<Rect>& whole_page() {
  static const std::vector<Rect> kWholePage{{0, 0, kit::kPageWidth, kit::kPageHeight}};
  return kWholePage;
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(const SdlOptions& options, std::string* error) {
  std::unique_ptr<SdlHost> host(new SdlHost(options, steady_ns()));
  if (!host->create(error)) return nullptr;
  return host;
}

SdlHost::SdlHost(const SdlOptions& options, int64_t start_ns)
    : options_(options), pause_(options.focus_pause, start_ns) {}

namespace {

// The offscreen and dummy drivers are for tests, which ask for them by name.
bool shows_nothing(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && SDL_strcasecmp(asked, driver) == 0) return false;
  return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

// Without a display SDL tries every video driver it has and says little of
// use; the player is told what to set instead.
bool no_display_given() {
  auto unset = [](const char* name) {
    const char* value = SDL_getenv(name);
    return value == nullptr || value[0] == '\0';
  };
  return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
}

// What SDL found nothing at: the display a player set is the likeliest
// mistake, so it is named first.
std::string displays_not_opened() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = SDL_getenv(name);
    if (value != nullptr && value[0] != '\0') named += std::string(name) + "=" + value + " could not be opened; ";
  }
  return named;
}

}  // namespace

bool SdlHost::create(std::string* error) {
  if (no_display_given()) {
    *error = "no display: set DISPLAY or WAYLAND_DISPLAY, or use VORTELIX_DISPLAY=headless";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  sdl_started_ = true;
  // Without a display SDL falls back to drivers that show nothing; a game
  // nobody can see must say so rather than run on invisibly.
  if (shows_nothing(SDL_GetCurrentVideoDriver())) {
    *error = "no display: " + displays_not_opened() + "SDL found only its '" + SDL_GetCurrentVideoDriver() +
             "' video driver";
    return false;
  }
  watch_display_connection();
  // SDL would put the window's surface on a GL texture and redraw all of it
  // for every rectangle; X11 takes the rectangles themselves far more cheaply.
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  window_ = SdlWindow::open(options_.placement_file, error);
  if (!window_) return false;
  presenter_ = open_presenter(window_->get(), options_.scale, error);
  if (!presenter_) return false;
  pacing_ = std::make_unique<SdlPacing>(window_->get(), options_.present);
  SDL_StartTextInput();
  if (options_.audio) audio_ = SdlAudio::open(this, options_.volume);
  gamepads_ = std::make_unique<SdlGamepads>();
  mouse_ = std::make_unique<SdlMouse>(window_->get(), options_.mouse,
                                      SDL_GetWindowFlags(window_->get()) & SDL_WINDOW_INPUT_FOCUS);
  return true;
}

SdlHost::~SdlHost() {
  if (window_) window_->keep_placement();
  refreshing_.reset();
  // The sound goes first: its callback reads this host's clock.
  audio_.reset();
  gamepads_.reset();
  if (kit::host() == this) kit::install_host(nullptr);
  mouse_.reset();
  presenter_.reset();
  window_.reset();
  if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlHost::start() {
  kit::install_host(this);
  refreshing_ = kit::add_refresh_listener([this](int64_t) { on_refresh(); });
  // A reset kit may count its generations from where the old one stood,
  // and has forgotten the gamepads.
  pacing_->forget_page();
  gamepads_->feed_kit();
  if (audio_) audio_->play();
}

int64_t SdlHost::real_ns() { return pause_.real_ns(steady_ns()); }

// Events already in SDL's queue are handled at once.
void SdlHost::pump() {
  pacing_->pump_events(gamepads_->connected());
  handle_queued();
}

void SdlHost::handle_queued() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
  keyboard_.tell_due(steady_ns());
  window_->fit_to_frame_when_due();
  window_->restore_title_when_due(steady_ns());
  if (pause_.frozen()) show_paused();
}

// The retrace wait lets a retrace under way pass before it waits for the
// next: right after its copies the game sleeps to the end of the retrace,
// under two milliseconds away, and then at once on to the next refresh,
// looking at nothing in between. Waking for that end would cost a wake a
// refresh and show nothing, so a sleep that short is left out. The game's
// clock then stands up to that far ahead of the real one, and the next
// longer sleep takes it back: the game reads the same times and the same
// port values as before, only sooner, and what comes in meanwhile (input,
// the window's events) is handled in that next sleep, still before the
// game looks again. The start of a refresh is always slept to, so every
// refresh, and the pictures it brings, begins on time.
void SdlHost::sleep_until_ns(int64_t t_ns) {
  present_if_due();
  if (!pause_.frozen() && t_ns - real_ns() <= kUnsleptNs &&
      kit::emulated_ns_at_real(t_ns) != kit::refresh_start_ns(kit::moment().refresh + 1)) {
    return;
  }
  wait_for(t_ns, false);
}

void SdlHost::sleep_until_event_ns(int64_t t_ns) {
  present_if_due();
  wait_for(t_ns, true);
}

// A modifier key held back from the game (sdl_hotkeys.h) wakes the wait
// when it falls due. While the game stands still its clock does not move:
// the wait lasts until something ends that.
void SdlHost::wait_for(int64_t t_ns, bool until_event) {
  for (;;) {
    // After a quit request the kit ends the wait anyway: no use sitting it out.
    if (kit::quit_requested()) return;
    int64_t now = real_ns();
    if (now >= t_ns && !pause_.frozen()) return;
    int64_t wait = pause_.frozen() ? 1000 * kNsPerMs : t_ns - now;
    const int64_t due = keyboard_.next_due_ns();
    if (due != INT64_MAX) wait = std::max<int64_t>(0, std::min(wait, due - steady_ns()));
    const bool woken = pacing_->sleep(wait, gamepads_->connected(), [this] { pump(); });
    handle_queued();
    if (woken && until_event) return;
  }
}

int SdlHost::gamepads() const { return gamepads_->connected(); }

bool SdlHost::fullscreen() const { return window_->fullscreen(); }

bool SdlHost::mouse_captured() const { return mouse_->captured(); }

bool SdlHost::sound_playing() const { return audio_ && audio_->playing(); }

int64_t SdlHost::presents() const { return presenter_->presents(); }

void SdlHost::on_refresh() {
  if (pacing_->due_at_refresh()) present_if_due();
  pacing_->refresh_ended();
}

// While the game stands still the presenter holds the paused picture.
void SdlHost::present_if_due() {
  if (pause_.frozen()) return;
  if (pacing_->present_if_due(*presenter_, window_->shown())) presented_ns_ = real_ns();
}

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: kit::request_quit(); break;
    case SDL_WINDOWEVENT: handle_window_event(event); break;
    case SDL_KEYDOWN: handle_key_down(event); break;
    case SDL_KEYUP: keyboard_.key_up(event.key.keysym.scancode, steady_ns()); break;
    case SDL_TEXTINPUT: keyboard_.text(event.text.text, pause_.frozen()); break;
    case SDL_MOUSEMOTION: mouse_->motion(event.motion.xrel, event.motion.yrel, presenter_->geometry().dest); break;
    case SDL_MOUSEBUTTONDOWN:
      // Standing still the game is told of no click; the one that goes on
      // is the host's, its release too.
      if (pause_.frozen()) {
        if (pause_.takes_go_on()) go_on();
        mouse_->swallow(event.button.button);
        break;
      }
      mouse_->button(event.button.button, true);
      break;
    case SDL_MOUSEBUTTONUP: mouse_->button(event.button.button, false); break;
    default: gamepads_->handle(event); break;
  }
}

void SdlHost::handle_window_event(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: kit::request_quit(); break;
    case SDL_WINDOWEVENT_EXPOSED: presenter_->invalidate(); break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_->remember_placement();
      presenter_->invalidate();
      break;
    case SDL_WINDOWEVENT_MINIMIZED: pause_event(PauseEvent::minimised); break;
    case SDL_WINDOWEVENT_RESTORED:
      presenter_->invalidate();
      pause_event(PauseEvent::restored);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: on_window_active(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: on_window_inactive(); break;
    default: break;
  }
}

void SdlHost::handle_key_down(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  const SdlKeyboard::Press press =
      keyboard_.key_down(key.scancode, key.mod, event.key.repeat, pause_.frozen(), pause_.takes_go_on(), steady_ns());
  switch (press.action) {
    case HostKey::release_mouse:
      mouse_->let_go();
      if (kit::kb_handler_installed()) pause_event(PauseEvent::mouse_released_in_play);
      break;
    case HostKey::screenshot: take_screenshots(); break;
    case HostKey::toggle_fullscreen: toggle_fullscreen(); break;
    case HostKey::none: break;
  }
  if (press.go_on) go_on();
}

void SdlHost::on_window_active() {
  mouse_->focus_changed(true);
  pause_event(PauseEvent::focus_gained);
}

void SdlHost::on_window_inactive() {
  mouse_->focus_changed(false);
  pause_event(PauseEvent::focus_lost);
}

void SdlHost::pause_event(PauseEvent event) {
  if (!pause_.change(event)) return;
  mouse_->pause_changed(pause_.frozen());
  pause_.move_clock(steady_ns());
  if (pause_.frozen()) {
    if (audio_) audio_->hold(true);
    const kit::Rgb* paused = pause_.draw_picture(pacing_->take_page());
    presenter_->invalidate();
    if (window_->shown()) presenter_->show(paused, whole_page());
    return;
  }
  if (audio_) audio_->hold(false);
  presenter_->invalidate();
  presenter_->show(pacing_->page(), whole_page());
}

// Back in the window, the player goes on: the pointer is the game's again.
void SdlHost::go_on() {
  pause_event(PauseEvent::go_on);
  mouse_->take_back();
}

// While the game stands still the presenter holds the paused picture, and
// draws it again whenever the window must be drawn anew.
void SdlHost::show_paused() {
  if (window_->shown()) presenter_->show(pause_.picture(), {});
}

// The switch waits on the window manager; that time is not the game's, or
// the ball would move on unseen meanwhile.
void SdlHost::toggle_fullscreen() {
  window_->remember_placement();
  const int64_t before = steady_ns();
  window_->set_fullscreen(!window_->fullscreen());
  pause_.take_out(steady_ns() - before);
  presenter_->invalidate();
}

// What is on the screen is the visual page, so the shots are taken from it
// rather than from the window, at the page's own size and at 4:3.
// The window's title tells the player, who may see no terminal, for a few
// seconds.
void SdlHost::take_screenshots() {
  std::vector<std::string> written;
  std::string error;
  const std::string& folder = options_.shot_folder;
  if (!make_shot_folder(folder)) {
    error = kit::plain_text(folder) + ": cannot make the folder";
  } else {
    save_screenshots(folder, std::time(nullptr), &written, &error);
  }
  for (const std::string& path : written) std::fprintf(stderr, "vortelix: screenshot %s\n", path.c_str());
  if (!error.empty()) std::fprintf(stderr, "vortelix: no screenshot: %s\n", error.c_str());
  window_->tell_of_shots(written, steady_ns());
}

}  // namespace host
