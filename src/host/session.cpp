// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/session.h"

#include <chrono>
#include <ctime>

#include "host/frame_log.h"
#include "host/recorder.h"
#include "host/script.h"
#include "host/script_player.h"
#include "host/script_readers.h"
#include "host/signals.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/mouse.h"
#include "kit/plain_text.h"
#include "kit/random.h"
#include "kit/speaker.h"
#include "kit/video.h"
#include "scores/table_reads.h"

namespace host {

Session::Session() = default;

// Finishing here, while the members still live, takes back the table hook that points at the
// recorder before the recorder is destroyed. With no list to fill, failures at this point go
// unreported.
Session::~Session() { finish(nullptr); }

namespace {

constexpr int kEscapeScan = 1;
constexpr int kEscapeKey = 27;

// Escape counts whether it arrives as a pressed key, by scan code, or as a typed character, by its
// code.
bool is_escape(const kit::Input& input) {
  return (input.kind == kit::Input::Kind::key_down && input.a == kEscapeScan) ||
         (input.kind == kit::Input::Kind::key_typed && input.a == kEscapeKey);
}

// A playback answers the table's reads from the recording, in order.
std::function<TableFound(std::string*)> recorded_reads(const Script& script) {
  // Copies of the returned function share this one reader, and so one place in the recording. A
  // copy with its own place would answer from an earlier read again.
  auto reader = std::make_shared<TableReadReader>(script);
  return [reader](std::string* bytes) {
    TableRead read;
    // Once the recorded reads run out, each further one finds nothing and leaves `bytes` as it
    // was.
    if (!reader->next(&read)) return TableFound::nothing;
    *bytes = read.bytes;
    return read.found;
  };
}

}  // namespace

bool Session::start(const Settings& settings, std::string* error) {
  const bool headless = settings.display == Display::headless;
  if (headless && settings.script.empty()) {
    *error = "VORTELIX_DISPLAY=headless needs a VORTELIX_SCRIPT that ends with quit, or the run would never end";
    return false;
  }
  Script script;
  bool playback = settings.watch;
  if (!settings.script.empty()) {
    const ScriptMode mode = settings.watch ? ScriptMode::watch : ScriptMode::full;
    if (!load_script(settings.script, &script, error, mode)) return false;
    // Every recording holds the table's first read.
    playback = playback || script.has_table_reads;
    // A recording cut short by a crash or a kill has no quit of its own:
    // its playback ends where the recording does.
    if (playback && !script.has_quit) script.ends_at = script.last_refresh ? *script.last_refresh + 1 : 0;
    if (headless && !script.has_quit && !script.ends_at) {
      *error = settings.script + ": a headless run needs a quit action in its script, or it would never end";
      return false;
    }
  }
  const RecordedSetup& recorded = script.setup;
  // Gathers the values the run really uses: the same ones go to the recorder and to the kit, so a
  // recording made during a playback carries the setup of the one played.
  RecordedSetup setup;
  setup.adapter = recorded.adapter.value_or(settings.adapter);
  setup.seed = recorded.seed ? recorded.seed : settings.seed;
  // The seed the program would choose itself, chosen here to be recorded.
  if (!setup.seed && !settings.record.empty()) setup.seed = static_cast<unsigned>(std::time(nullptr)) & 0xFFFFu;
  setup.clock = recorded.clock ? *recorded.clock : settings.clock.value_or(headless ? 0 : ticks_of_day_now());
  setup.args = recorded.args.value_or(settings.args);

  auto frames = std::make_shared<FrameLog>();
  // The frames log and the recording are opened before the kit is touched, so a path that cannot
  // be written ends the start with the kit as it was.
  if (!settings.frames.empty() && !frames->open(settings.frames, error)) return false;
  if (!settings.record.empty()) {
    recorder_ = std::make_unique<Recorder>();
    if (!recorder_->open(settings.record, setup, error)) return false;
    unfinished_recording_ = std::make_unique<UnfinishedOutput>(kit::plain_text(settings.record) + ": the recording");
  }

  // The reset comes before the adapter, seed and clock are set, so that it cannot undo them.
  kit::reset();
  kit::set_adapter(*setup.adapter);
  seed_ = setup.seed;
  if (seed_) kit::srand(*seed_);
  kit::set_clock_start(*setup.clock);
  args_ = *setup.args;
  script_ = settings.script;
  // What is recorded or played must happen at the same waits in a window as
  // headless.
  if (recorder_ || playback) kit::keep_timeline_exact();
  if (recorder_) recorder_->start();
  kit::set_mouse_available(settings.mouse);

  TableReads reads;
  if (recorder_) {
    // The hook holds a bare pointer to the recorder, so it must be taken back before the recorder
    // goes; finish() does that.
    reads.heard = [recorder = recorder_.get()](TableFound found, const std::string& bytes) {
      recorder->table_read(found, bytes);
    };
  }
  // Must come before the script is moved into the player below, which leaves nothing dependable to
  // read here.
  if (playback) reads.answer = recorded_reads(script);
  set_table_reads(std::move(reads));

  if (!settings.script.empty()) {
    player_ = std::make_shared<ScriptPlayer>(std::move(script));
    // Both callbacks share ownership of the player, so it lives as long as either of them is
    // registered.
    playing_ = kit::add_refresh_listener([player = player_](int64_t refresh) { player->on_refresh(refresh); });
    kit::on_wait([player = player_](const kit::Moment& moment) { player->on_wait(moment); });
    // What was recorded before the first wait.
    player_->on_wait({0, 0});
  }
  if (playback) {
    kit::shut_out_hosts([](const kit::Input& input) {
      if (is_escape(input)) kit::request_quit();
    });
  }
  if (!settings.frames.empty()) {
    // Set only when a log was asked for, so that finish() can tell by a null pointer that there is
    // none to close.
    frames_ = frames;
    logging_ = kit::add_refresh_listener([frames](int64_t refresh) { frames->on_refresh(refresh); });
  }
  if (!settings.wav.empty()) {
    if (!kit::start_wav(settings.wav.c_str())) {
      *error = kit::plain_text(settings.wav) + ": cannot create the WAV file";
      return false;
    }
    recording_ = true;
    unfinished_wav_ = std::make_unique<UnfinishedOutput>(kit::plain_text(settings.wav) + ": the WAV file");
  }
  return true;
}

std::string Session::mismatch() const {
  if (!player_ || player_->mismatch().empty()) return "";
  return script_ + ": " + player_->mismatch();
}

// A failure does not stop the steps after it, so one bad file never keeps the others from being
// finished. `failures` may be null, and then only the result tells.
bool Session::finish(std::vector<std::string>* failures) {
  std::string error;
  bool whole = true;
  if (player_ && !player_->failed_shots().empty()) {
    whole = false;
    if (failures != nullptr) {
      failures->insert(failures->end(), player_->failed_shots().begin(), player_->failed_shots().end());
    }
  }
  if (frames_ && !frames_->close()) {
    whole = false;
    if (failures != nullptr) failures->push_back(frames_->error());
  }
  frames_.reset();
  if (recording_ && !kit::finish_wav(&error)) {
    whole = false;
    if (failures != nullptr) failures->push_back(error);
  }
  // Cleared, like the frames log above, so that the destructor's call after an explicit one does
  // not finish the WAV file again.
  recording_ = false;
  // Dropped only after the WAV file is finished: should that stall, the last resort can still name
  // the file. The recording's is kept as long for the same reason.
  unfinished_wav_.reset();
  if (recorder_ && !recorder_->finish(&error)) {
    whole = false;
    if (failures != nullptr) failures->push_back(error);
  }
  unfinished_recording_.reset();
  set_table_reads({});
  return whole;
}

long ticks_of_day_now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The calendar time holds whole seconds only, so the fraction is taken apart and added: half
  // past the first second after midnight gives 1,500,000,000 ns.
  const auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
  const int64_t ns = (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1'000'000'000 +
                     std::chrono::duration_cast<std::chrono::nanoseconds>(since_second).count();
  return ticks_of_day(ns);
}

long ticks_of_day(int64_t ns) {
  // Multiplying before dividing loses nothing but the final fraction of a tick. The product needs
  // 128 bits: a whole day is 86,400,000,000,000 ns, which times a timer rate above a million a
  // second passes what 64 bits hold.
  return static_cast<long>(static_cast<__int128>(ns) * kit::kPitHz / (65536LL * 1'000'000'000) % kit::kTicksPerDay);
}

}  // namespace host
