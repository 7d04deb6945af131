#include "kit/host.h"

#include "kit/internal.h"

namespace kit {
namespace {
Host* installed = nullptr;
}

void install_host(Host* host) { installed = host; }

Host* host() { return installed; }

// The installed host stays: a run resets the kit after the host is up. The
// clock goes last, so that the others still see the old timeline.
void reset() {
  detail::reset_speaker();
  detail::reset_video();
  detail::reset_mouse();
  detail::reset_joystick();
  detail::reset_keyboard();
  detail::reset_clock();
}

}  // namespace kit
