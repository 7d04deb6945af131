#include "host/session.h"

#include <chrono>
#include <ctime>

#include "host/frame_log.h"
#include "host/script.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/mouse.h"
#include "kit/random.h"
#include "kit/speaker.h"
#include "kit/video.h"

namespace host {

Session::Session() = default;

Session::~Session() { finish(nullptr); }

bool Session::start(const Settings& settings, std::string* error) {
  const bool headless = settings.display == Display::headless;
  if (headless && settings.script.empty()) {
    *error = "VORTELIX_DISPLAY=headless needs a VORTELIX_SCRIPT that ends with quit, or the run would never end";
    return false;
  }
  Script script;
  if (!settings.script.empty()) {
    if (!load_script(settings.script, &script, error)) return false;
    if (headless && !script.has_quit()) {
      *error = settings.script + ": a headless run needs a quit action in its script, or it would never end";
      return false;
    }
  }
  auto frames = std::make_shared<FrameLog>();
  if (!settings.frames.empty() && !frames->open(settings.frames, error)) return false;

  kit::reset();
  kit::set_adapter(settings.adapter);
  seed_given_ = settings.seed.has_value();
  if (seed_given_) kit::srand(*settings.seed);
  kit::set_clock_start(settings.clock.value_or(headless ? 0 : ticks_of_day_now()));
  kit::set_mouse_available(settings.mouse);

  if (!settings.script.empty()) {
    player_ = std::make_shared<ScriptPlayer>(std::move(script));
    playing_ = kit::add_refresh_listener([player = player_](int64_t refresh) { player->on_refresh(refresh); });
  }
  if (!settings.frames.empty()) {
    frames_ = frames;
    logging_ = kit::add_refresh_listener([frames](int64_t refresh) { frames->on_refresh(refresh); });
  }
  if (!settings.wav.empty()) {
    if (!kit::start_wav(settings.wav.c_str())) {
      *error = settings.wav + ": cannot create the WAV file";
      return false;
    }
    recording_ = true;
  }
  return true;
}

bool Session::finish(std::vector<std::string>* failures) {
  std::string error;
  bool whole = true;
  if (frames_ && !frames_->close()) {
    whole = false;
    if (failures != nullptr) failures->push_back(frames_->error());
  }
  frames_.reset();
  if (recording_ && !kit::finish_wav(&error)) {
    whole = false;
    if (failures != nullptr) failures->push_back(error);
  }
  recording_ = false;
  return whole;
}

long ticks_of_day_now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
  const int64_t ns = (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1'000'000'000 +
                     std::chrono::duration_cast<std::chrono::nanoseconds>(since_second).count();
  return static_cast<long>(static_cast<__int128>(ns) * kit::kPitHz / (65536LL * 1'000'000'000) % kit::kTicksPerDay);
}

}  // namespace host
