// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "kit/clock.h"
#include "kit/host.h"

namespace host {

namespace {

// About 2.7 ms a callback: a sound leaves the program about this and the
// stream's margin after it began, or as soon as the sound server next asks
// for more.
constexpr int kFramesPerCallback = 128;
// SDL asks a PulseAudio server to queue no more than one callback's worth,
// which runs dry whenever the callback comes a few milliseconds late. The
// client library takes a deeper queue from its environment (a player's own
// setting stays). The server makes 16 ms a 12 ms queue topped up every
// 4 ms: a sound waits for the next top-up, 1.5 ms less on average than
// with 20 ms (a 15 ms queue topped up every 5 ms), and with the feeding
// thread in realtime it has carried the sound through a full CPU load and
// a window being resized and toggled to fullscreen, as 20 ms did; 12 ms
// (topped up every 3 ms) is no sooner.
constexpr char kPulseQueueMs[] = "16";
// The stream takes the depth of the device's queue from its calls in the
// second of the two windows after it was placed (the first may hold the
// burst that fills the queue), about 0.34 s.
constexpr int64_t kShowQueueNs =
    int64_t{2} * kit::StreamClock::kWindow * kFramesPerCallback * 1'000'000'000 / kit::SpeakerStream::kSampleRate +
    100'000'000;

// Where there is no sound card, ALSA reports every step of SDL's failed
// open on standard error, eight lines for one fact. While the device is
// opened its error handler is a silent one and the fact is told once. SDL
// loads the library at run time, and so is it reached here: the same
// library, and where it is missing there is nothing to silence.
class QuietAlsa {
 public:
  QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library_) set_handler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_handler_) set_handler_(&ignore);
  }
  ~QuietAlsa() {
    if (set_handler_) set_handler_(nullptr);
    if (library_) dlclose(library_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
  using SetHandler = int (*)(Handler);
  static void ignore(const char*, int, const char*, int, const char*, ...) {}

  void* library_ = nullptr;
  SetHandler set_handler_ = nullptr;
};

// On a busy machine a thread of normal priority, however nice, waits behind
// the threads of other sessions for longer than the sound server's queue
// lasts: the scheduler shares the processor among sessions (or control
// groups) first, and only then among one session's threads. A realtime
// thread runs as soon as it is woken. Its lowest priority comes before
// every normal thread and after the sound servers' own. The system's limits
// allow it directly (root, or a realtime limit such as an audio group has);
// otherwise SDL asks the desktop's realtime broker; where neither will, the
// thread stays as SDL left it.
void feed_in_realtime() {
  sched_param lowest{};
  lowest.sched_priority = sched_get_priority_min(SCHED_RR);
  if (sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &lowest) == 0) return;
  SDL_LinuxSetThreadPriorityAndPolicy(static_cast<Sint64>(syscall(SYS_gettid)), SDL_THREAD_PRIORITY_LOW, SCHED_RR);
}

std::nullptr_t no_sound_device() {
  std::fputs("vortelix: no sound device: playing without sound\n", stderr);
  return nullptr;
}

}  // namespace

bool device_may_rest(int64_t now_ns, int64_t silent_from_ns) {
  return silent_from_ns <= now_ns && now_ns - silent_from_ns >= kRestAfterSilenceNs;
}

bool driver_plays_on_after_rest(const char* driver) {
  if (driver == nullptr) return false;
  const std::string name = driver;
  return name == "pulseaudio" || name == "dummy" || name == "disk";
}

std::unique_ptr<SdlAudio> SdlAudio::open(kit::Host* clock, int volume_percent) {
  std::unique_ptr<SdlAudio> audio(new SdlAudio(clock, volume_percent));
  QuietAlsa quiet;
  setenv("PULSE_LATENCY_MSEC", kPulseQueueMs, 0);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return no_sound_device();
  audio->subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kit::SpeakerStream::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kFramesPerCallback;
  want.callback = &SdlAudio::callback;
  want.userdata = audio.get();
  // No changes allowed: SDL converts to whatever the device plays.
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (audio->device_ == 0) return no_sound_device();
  audio->rests_ = driver_plays_on_after_rest(SDL_GetCurrentAudioDriver());
  return audio;
}

// Closing waits for the device's thread, which must not be left waiting for
// the lock.
SdlAudio::~SdlAudio() {
  watching_.reset();
  if (device_) {
    kit::on_sound_start(nullptr);
    wake();
    SDL_CloseAudioDevice(device_);
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play() {
  SDL_PauseAudioDevice(device_, 0);
  if (!rests_) return;
  kit::on_sound_start([this] { wake(); });
  watching_ = kit::add_refresh_listener([this](int64_t refresh) { rest_if_silent(kit::refresh_start_ns(refresh)); });
}

// SDL's lock is recursive: holding and letting go while the device rests
// takes it once more on the same thread.
void SdlAudio::hold(bool held) { SDL_PauseAudioDevice(device_, held ? 1 : 0); }

void SdlAudio::rest_if_silent(int64_t now_ns) {
  if (resting_) {
    // The device started with its queue full; woken once in silence after
    // it ran dry, it shows the stream how deep its queue is before a sound
    // needs it.
    if (!woken_ && now_ns - rested_from_ns_ >= kRestAfterSilenceNs) {
      wake();
      awake_until_ns_ = now_ns + kShowQueueNs;
    }
    return;
  }
  if (now_ns < awake_until_ns_ || !device_may_rest(now_ns, kit::speaker_silent_from_ns())) return;
  SDL_LockAudioDevice(device_);
  resting_ = true;
  rested_from_ns_ = now_ns;
}

void SdlAudio::wake() {
  if (!resting_) return;
  woken_ = true;
  restart_.store(true);
  resting_ = false;
  SDL_UnlockAudioDevice(device_);
}

bool SdlAudio::playing() const { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING; }

void SdlAudio::callback(void* self, Uint8* out, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  if (!audio->realtime_asked_) {
    audio->realtime_asked_ = true;
    feed_in_realtime();
  }
  if (audio->restart_.exchange(false)) audio->stream_.restart();
  audio->stream_.render(reinterpret_cast<int16_t*>(out), bytes / int(sizeof(int16_t)),
                       kit::emulated_ns_at_real(audio->clock_->real_ns()));
}

}  // namespace host
