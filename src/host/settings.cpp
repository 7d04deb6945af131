// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/settings.h"

#include <cstdlib>
#include <limits>

#include "kit/clock.h"
#include "kit/plain_text.h"

namespace host {
namespace {

// Takes decimal digits only, so a sign, a space or a hex prefix is refused, while leading zeros
// pass. Twenty characters are enough for the largest 64-bit value. `out` is written only on
// success.
bool parse_unsigned(const std::string& text, unsigned long long limit, unsigned long long* out) {
  if (text.empty() || text.size() > 20) return false;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Tests before multiplying, so the value can neither pass the limit nor wrap. With limit 100
    // and value 10, a digit 0 gives 100 / 10 = 10 and passes, a digit 1 gives 99 / 10 = 9 and is
    // refused. The limit must be at least 9, or the subtraction wraps.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

// The value comes back in the message as kit::plain_text(), so that a stray escape
// byte in the environment reaches the terminal as text.
bool fail(std::string* error, const char* name, const std::string& value, const char* wanted) {
  *error = std::string(name) + " must be " + wanted + ", not \"" + kit::plain_text(value) + "\"";
  // Always false, so that a caller can set the message and fail in one return.
  return false;
}

// Only the exact lower-case words count; on others `out` keeps its default.
bool choose_on_off(const char* name, const std::string& value, bool* out, std::string* error) {
  if (value == "on" || value == "off") {
    *out = value == "on";
    return true;
  }
  return fail(error, name, value, "on or off");
}

}  // namespace

// Fills a local copy and stops at the first bad value, so `out` changes only when all are good.
// The copy replaces the whole struct: `watch` and `args`, which no variable sets, go back to their
// defaults, so a caller must fill them in afterwards.
bool parse_settings(const Lookup& lookup, Settings* out, std::string* error) {
  Settings s;
  auto get = [&lookup](const char* name) {
    // A string may not be built from null, so an unset variable becomes an empty one here.
    const char* value = lookup(name);
    return std::string(value != nullptr ? value : "");
  };

  if (const std::string v = get("VORTELIX_DISPLAY"); !v.empty()) {
    if (v == "window") {
      s.display = Display::window;
    } else if (v == "headless") {
      s.display = Display::headless;
    } else {
      return fail(error, "VORTELIX_DISPLAY", v, "window or headless");
    }
  }
  if (const std::string v = get("VORTELIX_ADAPTER"); !v.empty() && !kit::parse_adapter(v.c_str(), &s.adapter)) {
    return fail(error, "VORTELIX_ADAPTER", v, "vga, ega, cga or none");
  }
  s.script = get("VORTELIX_SCRIPT");
  s.frames = get("VORTELIX_FRAMES");
  if (const std::string v = get("VORTELIX_SEED"); !v.empty()) {
    unsigned long long seed = 0;
    // This limit is what makes the narrowing cast below lossless.
    if (!parse_unsigned(v, std::numeric_limits<unsigned>::max(), &seed)) {
      return fail(error, "VORTELIX_SEED", v, "an unsigned whole number");
    }
    s.seed = static_cast<unsigned>(seed);
  }
  if (const std::string v = get("VORTELIX_CLOCK"); !v.empty()) {
    unsigned long long ticks = 0;
    // The message spells out the highest tick as a number, so it must change along with the
    // constant.
    if (!parse_unsigned(v, kit::kTicksPerDay - 1, &ticks)) {
      return fail(error, "VORTELIX_CLOCK", v, "a clock tick of the day, 0 to 1573039");
    }
    s.clock = static_cast<long>(ticks);
  }
  if (const std::string v = get("VORTELIX_MOUSE"); !v.empty() && !choose_on_off("VORTELIX_MOUSE", v, &s.mouse, error)) {
    return false;
  }
  if (const std::string v = get("VORTELIX_AUDIO"); !v.empty() && !choose_on_off("VORTELIX_AUDIO", v, &s.audio, error)) {
    return false;
  }
  if (const std::string v = get("VORTELIX_VOLUME"); !v.empty()) {
    unsigned long long volume = 0;
    if (!parse_unsigned(v, 100, &volume)) return fail(error, "VORTELIX_VOLUME", v, "a whole number from 0 to 100");
    s.volume = static_cast<int>(volume);
  }
  if (const std::string v = get("VORTELIX_FOCUS_PAUSE");
      !v.empty() && !choose_on_off("VORTELIX_FOCUS_PAUSE", v, &s.focus_pause, error)) {
    return false;
  }
  s.wav = get("VORTELIX_WAV");
  if (const std::string v = get("VORTELIX_SCALE"); !v.empty()) {
    if (v == "sharp") {
      s.scale = Scale::sharp;
    } else if (v == "nearest") {
      s.scale = Scale::nearest;
    } else if (v == "integer") {
      s.scale = Scale::integer;
    } else {
      return fail(error, "VORTELIX_SCALE", v, "sharp, nearest or integer");
    }
  }
  if (const std::string v = get("VORTELIX_PRESENT"); !v.empty()) {
    if (v == "early") {
      s.present = Present::early;
    } else if (v == "copy") {
      s.present = Present::copy;
    } else {
      return fail(error, "VORTELIX_PRESENT", v, "early or copy");
    }
  }
  s.trace = get("VORTELIX_TRACE");
  s.record = get("VORTELIX_RECORD");
  s.scores = get("VORTELIX_SCORES");
  *out = s;
  return true;
}

bool settings_from_environment(Settings* out, std::string* error) {
  // The pointer getenv returns is copied into a string at once, before the next lookup.
  return parse_settings([](const char* name) { return std::getenv(name); }, out, error);
}

}  // namespace host
