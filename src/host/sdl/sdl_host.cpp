// The window host runs on the game's own thread. The game never hands over
// control: it draws, then waits or polls through the kit, and every such
// wait and poll calls sleep_until_ns(), sleep_until_event_ns() or pump()
// here. Those handle the window's events (keys, mouse, resizes, closing). A
// sleep blocks on the display's connection until the deadline, so an idle
// game costs next to nothing and an event still wakes it at once; a pump
// asks the display only when something came in.
//
// The picture: the kit notes every rectangle of the visual page that may
// have changed, and the host converts and hands the presenter just those.
// The whole window is drawn anew only when its size, its pixel layout or
// its visibility changed or it was uncovered. A game that draws its frame
// on the hidden page and waits for the retrace to copy it has the frame's
// picture complete as it starts to wait: that picture is presented then,
// a refresh or two before the copy, unless the copies so far showed
// something else (host/visual_page.h). Otherwise, as on the machine
// emulated, where the copies a frame makes right after the retrace land in
// the blanking and show in that same refresh, the picture is presented
// when the game next sleeps after its copies. Either way at most once a
// refresh; a refresh that ends without the game having slept is presented
// as the next one begins.
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <thread>

#include "host/paused_picture.h"
#include "host/png.h"
#include "host/shot_folder.h"
#include "host/shown_text.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_display_loss.h"
#include "host/sdl/sdl_display_wait.h"
#include "host/sdl/sdl_gamepads.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_mouse.h"
#include "host/sdl/sdl_present.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"

namespace host {

namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int64_t kNsPerMs = 1000000;
// SDL also watches for gamepads plugged in; with none connected it is asked
// this often, events or not.
constexpr int64_t kHotplugNs = 250 * kNsPerMs;
// A game that has not slept for this long is busy: its pumps look at the
// display's connection.
constexpr int64_t kBusyNs = 5 * kNsPerMs;
// A sleep that would end this soon, and not at the start of a refresh, is
// not slept: see sleep_until_ns.
constexpr int64_t kUnsleptNs = 2 * kNsPerMs;
constexpr char kTitle[] = "VORTELIX";
// How long the title tells of a screenshot.
constexpr int64_t kShotTitleNs = 4000 * kNsPerMs;

std::string file_name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

const std::vector<Rect>& whole_page() {
  static const std::vector<Rect> kWholePage{{0, 0, kit::kPageWidth, kit::kPageHeight}};
  return kWholePage;
}

int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(const SdlOptions& options, std::string* error) {
  std::unique_ptr<SdlHost> host(new SdlHost(options, steady_ns()));
  if (!host->create(error)) return nullptr;
  return host;
}

SdlHost::SdlHost(const SdlOptions& options, int64_t start_ns)
    : options_(options), clock_offset_ns_(start_ns), paused_picture_(kit::kPageWidth * kit::kPageHeight) {
  pause_.enabled = options.focus_pause;
}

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

std::vector<Rect> usable_screens() {
  std::vector<Rect> screens;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) screens.push_back({r.x, r.y, r.w, r.h});
  }
  return screens;
}

}  // namespace

bool SdlHost::create(std::string* error) {
  auto fail = [&] {
    *error = SDL_GetError();
    return false;
  };
  if (no_display_given()) {
    *error = "no display: set DISPLAY or WAYLAND_DISPLAY, or use VORTELIX_DISPLAY=headless";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail();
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
  std::optional<WindowPlacement> remembered;
  if (!options_.placement_file.empty()) remembered = load_window_conf(options_.placement_file);
  if (remembered) remembered = fit_to_screens(*remembered, usable_screens(), kit::kPageWidth, kit::kPageHeight);
  if (remembered) {
    const Rect& a = remembered->area;
    window_ = SDL_CreateWindow(kTitle, a.x, a.y, a.w, a.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  } else {
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                               kDefaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  }
  if (!window_) return fail();
  // Below this the integer mode could not show the whole picture.
  SDL_SetWindowMinimumSize(window_, kit::kPageWidth, kit::kPageHeight);
  if (remembered && !remembered->fullscreen) unfitted_ = remembered;
  remember_placement();
  if (remembered) placement_.area = remembered->area;
  if (remembered && remembered->fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  presenter_ = open_presenter(window_, options_.scale, error);
  if (!presenter_) return false;
  display_ = DisplayWait::open(window_);
  SDL_StartTextInput();
  if (options_.audio) audio_ = SdlAudio::open(this, options_.volume);
  gamepads_ = std::make_unique<SdlGamepads>();
  mouse_ = std::make_unique<SdlMouse>(window_, options_.mouse, SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS);
  return true;
}

SdlHost::~SdlHost() {
  if (window_ && !options_.placement_file.empty()) {
    placement_.fullscreen = fullscreen();
    remember_placement();
    if (!save_window_conf(options_.placement_file, placement_)) {
      std::fprintf(stderr, "vortelix: cannot keep the window's place in %s\n", options_.placement_file.c_str());
    }
  }
  refreshing_.reset();
  // The sound goes first: its callback reads this host's clock.
  audio_.reset();
  gamepads_.reset();
  if (kit::host() == this) kit::install_host(nullptr);
  mouse_.reset();
  presenter_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlHost::start() {
  kit::install_host(this);
  refreshing_ = kit::add_refresh_listener([this](int64_t) { on_refresh(); });
  // A reset kit may count its generations from where the old one stood,
  // and has forgotten the gamepads.
  page_.forget();
  gamepads_->feed_kit();
  if (audio_) audio_->play();
}

int64_t SdlHost::real_ns() {
  const int64_t frozen_at = frozen_at_ns_.load();
  return frozen_at >= 0 ? frozen_at : steady_ns() - clock_offset_ns_.load();
}

// The kit pumps at every wait and poll, several times a frame. SDL is asked
// for its events, at most once a millisecond, only when the display has
// some, a gamepad is connected (SDL reads those itself), or to notice one
// plugged in. What comes in while the game sleeps wakes the sleep, so the
// connection itself is looked at only when the game has not slept for a
// while; events already in SDL's queue are handled at once.
void SdlHost::pump() {
  const int64_t now = steady_ns();
  if (now - display_asked_ns_ >= kNsPerMs) {
    const bool ask = now - slept_ns_ >= kBusyNs;
    display_asked_ns_ = now;
    if (!display_ || gamepads_->connected() > 0 || now - sdl_pumped_ns_ >= kHotplugNs || display_->pending(ask)) {
      SDL_PumpEvents();
      sdl_pumped_ns_ = now;
    }
  }
  handle_queued();
}

void SdlHost::handle_queued() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
  KeyChanges due;
  hotkeys_.tell_due(steady_ns(), &due);
  tell_game(due);
  if (unfitted_) fit_to_frame();
  restore_title_when_due();
  if (pause_.frozen) show_paused();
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
  if (!pause_.frozen && t_ns - real_ns() <= kUnsleptNs &&
      kit::emulated_ns_at_real(t_ns) != kit::refresh_start_ns(kit::moment().refresh + 1)) {
    return;
  }
  wait_for(t_ns, false);
}

void SdlHost::sleep_until_event_ns(int64_t t_ns) {
  present_if_due();
  wait_for(t_ns, true);
}

// On X11 or Wayland with no gamepad, one ppoll of the connection sleeps to the
// nanosecond. Elsewhere SDL_WaitEventTimeout asks the display for events
// before it blocks and returns as soon as there are any, in whole
// milliseconds rounded down; the rest is slept exactly. A modifier key held
// back from the game (sdl_hotkeys.h) wakes the wait when it falls due.
// While the game stands still its clock does not move: the wait lasts until
// something ends that.
void SdlHost::wait_for(int64_t t_ns, bool until_event) {
  for (;;) {
    // After a quit request the kit ends the wait anyway: no use sitting it out.
    if (kit::quit_requested()) return;
    int64_t now = real_ns();
    if (now >= t_ns && !pause_.frozen) return;
    int64_t wait = pause_.frozen ? 1000 * kNsPerMs : t_ns - now;
    const int64_t due = hotkeys_.next_due_ns();
    if (due != INT64_MAX) wait = std::max<int64_t>(0, std::min(wait, due - steady_ns()));
    bool woken = false;
    if (display_ && gamepads_->connected() == 0) {
      woken = display_->wait_ns(std::clamp<int64_t>(sdl_pumped_ns_ + kHotplugNs - steady_ns(), 0, wait));
      if (woken || steady_ns() - sdl_pumped_ns_ >= kHotplugNs) {
        SDL_PumpEvents();
        sdl_pumped_ns_ = steady_ns();
      }
    } else if (wait < kNsPerMs) {
      pump();
      std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    } else {
      woken = SDL_WaitEventTimeout(nullptr, int(std::min<int64_t>(wait / kNsPerMs, 1000)));
    }
    slept_ns_ = display_asked_ns_ = steady_ns();
    handle_queued();
    if (woken && until_event) return;
  }
}

int SdlHost::gamepads() const { return gamepads_->connected(); }

bool SdlHost::fullscreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

bool SdlHost::mouse_captured() const { return mouse_->captured(); }

bool SdlHost::sound_playing() const { return audio_ && audio_->playing(); }

int64_t SdlHost::presents() const { return presenter_->presents(); }

// A refresh the game did not sleep in is shown as the next one begins, as
// often as the cost of a picture allows.
void SdlHost::on_refresh() {
  if (!presented_this_refresh_ && (page_.may_have_changed() || ahead_due()) && pace_.may_present(steady_ns())) {
    present_if_due();
  }
  presented_this_refresh_ = false;
}

bool SdlHost::ahead_due() const { return options_.present == Present::early && kit::awaiting_retrace(); }

// While the game stands still the presenter holds the paused picture.
void SdlHost::present_if_due() {
  if (presented_this_refresh_ || pause_.frozen) return;
  if (!shown()) {
    page_.forget();
    return;
  }
  if (!page_.known()) presenter_->invalidate();
  const int64_t began = steady_ns();
  if (ahead_due()) {
    page_.take_ahead(&changed_);
  } else {
    page_.take_changes(&changed_);
  }
  const int64_t before = presenter_->presents();
  presenter_->show(page_.rgb(), changed_);
  if (presenter_->presents() != before) {
    presented_this_refresh_ = true;
    presented_ns_ = real_ns();
    pace_.presented(began, steady_ns());
  }
}

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: kit::request_quit(); break;
    case SDL_WINDOWEVENT: handle_window_event(event); break;
    case SDL_KEYDOWN: handle_key_down(event); break;
    case SDL_KEYUP: handle_key_up(event); break;
    case SDL_TEXTINPUT: handle_text(event.text.text); break;
    case SDL_MOUSEMOTION: mouse_->motion(event.motion.xrel, event.motion.yrel, presenter_->geometry().dest); break;
    case SDL_MOUSEBUTTONDOWN:
      // Standing still the game is told of no click; the one that goes on
      // is the host's, its release too.
      if (pause_.frozen) {
        if (takes_go_on(pause_)) go_on();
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
      remember_placement();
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

void SdlHost::on_window_active() {
  mouse_->focus_changed(true);
  pause_event(PauseEvent::focus_gained);
}

void SdlHost::on_window_inactive() {
  mouse_->focus_changed(false);
  pause_event(PauseEvent::focus_lost);
}

void SdlHost::pause_event(PauseEvent event) {
  const bool was_frozen = pause_.frozen;
  pause_ = next_pause_state(pause_, event);
  if (pause_.frozen == was_frozen) return;
  mouse_->pause_changed(pause_.frozen);
  const int64_t now = steady_ns();
  if (pause_.frozen) {
    frozen_at_ns_.store(now - clock_offset_ns_.load());
    if (audio_) audio_->hold(true);
    // The picture as it stands now, changes not yet shown included; it is
    // drawn whole when the game goes on.
    page_.take_changes(&changed_);
    draw_paused_picture(page_.rgb(), paused_picture_.data());
    presenter_->invalidate();
    if (shown()) presenter_->show(paused_picture_.data(), whole_page());
    return;
  }
  // The clock goes on from where it stood: the time away is taken out of it.
  clock_offset_ns_.store(now - frozen_at_ns_.load());
  frozen_at_ns_.store(-1);
  if (audio_) audio_->hold(false);
  presenter_->invalidate();
  presenter_->show(page_.rgb(), whole_page());
}

// Back in the window, the player goes on: the pointer is the game's again.
void SdlHost::go_on() {
  pause_event(PauseEvent::go_on);
  mouse_->take_back();
}

// While the game stands still the presenter holds the paused picture, and
// draws it again whenever the window must be drawn anew.
void SdlHost::show_paused() {
  if (shown()) presenter_->show(paused_picture_.data(), {});
}

// A hidden window needs no picture: it is drawn whole once it shows.
bool SdlHost::shown() const { return !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)); }

void SdlHost::tell_game(const KeyChanges& changes) {
  for (const KeyChange& change : changes) {
    const uint8_t scan = pc_scan_code(change.scancode);
    if (scan && change.down) kit::key_down(scan);
    if (scan && !change.down) kit::key_up(scan);
  }
}

// A file that did not tell the frame, or told another window manager's, was
// fitted for the window alone: it is fitted again with the frame the window
// has, once the window manager has given it one.
void SdlHost::fit_to_frame() {
  Frame f;
  if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) return;
  if (f.top == 0 && f.left == 0 && f.bottom == 0 && f.right == 0) return;
  WindowPlacement p = *unfitted_;
  unfitted_.reset();
  const Frame& was = p.frame;
  if (f.top == was.top && f.left == was.left && f.bottom == was.bottom && f.right == was.right) return;
  p.frame = f;
  const Rect before = p.area;
  p = fit_to_screens(p, usable_screens(), kit::kPageWidth, kit::kPageHeight);
  const Rect& a = p.area;
  if (a.x == before.x && a.y == before.y && a.w == before.w && a.h == before.h) return;
  SDL_SetWindowSize(window_, a.w, a.h);
  SDL_SetWindowPosition(window_, a.x + f.left, a.y + f.top);
}

// The place kept is that of the window's frame: a window manager puts the
// frame where a new window asks to be, so the window opens where it was.
// Back from fullscreen, the window is moved before the window manager gives
// it its frame again: the frame SDL tells of is then none, and the place
// worked out from it lies inside the frame. So the place is worked out
// again as the window goes fullscreen and as the program ends, when the
// frame is known.
void SdlHost::remember_placement() {
  if (fullscreen()) return;
  Frame& f = placement_.frame;
  if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) f = Frame{};
  SDL_GetWindowPosition(window_, &placement_.area.x, &placement_.area.y);
  placement_.area.x -= f.left;
  placement_.area.y -= f.top;
  SDL_GetWindowSize(window_, &placement_.area.w, &placement_.area.h);
}

void SdlHost::handle_key_down(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  drop_text_ = false;
  KeyChanges told;
  const Hotkeys::Press press = hotkeys_.key_down(key.scancode, key.mod, event.key.repeat, steady_ns(), &told);
  tell_game(told);
  if (press.swallowed) {
    drop_text_ = true;
    switch (press.action) {
      case HostKey::release_mouse:
        mouse_->let_go();
        if (kit::kb_handler_installed()) pause_event(PauseEvent::mouse_released_in_play);
        break;
      case HostKey::screenshot: take_screenshots(); break;
      case HostKey::toggle_fullscreen: toggle_fullscreen(); break;
      case HostKey::none: break;
    }
    return;
  }
  // Standing still the game is told of no key; the one that goes on is the
  // host's, release and text included.
  if (pause_.frozen) {
    drop_text_ = true;
    hotkeys_.swallow(key.scancode);
    if (!event.key.repeat && takes_go_on(pause_)) go_on();
    return;
  }
  if (!event.key.repeat) {
    uint8_t scan = pc_scan_code(key.scancode);
    if (scan) kit::key_down(scan);
  }
  Keystroke typed = control_keystroke(key.scancode, key.mod);
  if (typed.key || typed.aux) kit::key_typed(typed.key, typed.aux);
}

void SdlHost::handle_key_up(const SDL_Event& event) {
  SDL_Scancode scancode = event.key.keysym.scancode;
  KeyChanges told;
  const bool hosts = hotkeys_.key_up(scancode, steady_ns(), &told);
  tell_game(told);
  if (hosts) return;
  uint8_t scan = pc_scan_code(scancode);
  if (scan) kit::key_up(scan);
}

void SdlHost::handle_text(const char* text) {
  if (drop_text_ || pause_.frozen) {
    drop_text_ = false;
    return;
  }
  for (const char* c = text; *c; ++c) {
    auto ch = static_cast<unsigned char>(*c);
    if (ch >= 32 && ch <= 126) kit::key_typed(ch, 0);
  }
}

// The switch waits on the window manager; that time is not the game's, or
// the ball would move on unseen meanwhile.
void SdlHost::toggle_fullscreen() {
  remember_placement();
  const int64_t before = steady_ns();
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!pause_.frozen) clock_offset_ns_.store(clock_offset_ns_.load() + steady_ns() - before);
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
    error = host::shown(folder) + ": cannot make the folder";
  } else {
    save_screenshots(folder, std::time(nullptr), &written, &error);
  }
  for (const std::string& path : written) std::fprintf(stderr, "vortelix: screenshot %s\n", path.c_str());
  if (!error.empty()) std::fprintf(stderr, "vortelix: no screenshot: %s\n", error.c_str());
  const std::string told = written.empty() ? "no screenshot" : "saved " + host::shown(file_name_of(written.front()));
  const std::string title = std::string(kTitle) + " - " + told;
  SDL_SetWindowTitle(window_, title.c_str());
  title_until_ns_ = steady_ns() + kShotTitleNs;
}

void SdlHost::restore_title_when_due() {
  if (title_until_ns_ == 0 || steady_ns() < title_until_ns_) return;
  SDL_SetWindowTitle(window_, kTitle);
  title_until_ns_ = 0;
}

}  // namespace host
