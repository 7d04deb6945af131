// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/recording_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

#include "kit/video.h"

namespace host {
namespace {

using Kind = kit::Input::Kind;

// Converts between lines already split into words and the setup values and actions of a recording,
// and writes such lines from a run. Readers fill the caller's object and return false with a
// problem text; writers return finished text. Input verbs other than mouse and button go both ways
// through kInputVerbs, so each is read with as many operands as it is written. Arguments and table
// bytes pass through escape and unescape. Nothing is remembered between calls, so a long table
// read depends on its lines staying in order.
constexpr size_t kTableChunk = 256;

constexpr std::array<const char*, 4> kAdapterNames = {"vga", "ega", "cga", "none"};

// Tries each name in parse_adapter until one gives this adapter, so the name written is one the
// reader takes back. Without a match it gives vga.
const char* adapter_name(kit::Adapter adapter) {
  for (const char* name : kAdapterNames) {
    kit::Adapter a;
    if (kit::parse_adapter(name, &a) && a == adapter) return name;
  }
  return "vga";
}

// Succeeds only if the number fills the whole word and lies within low to high: "12x" stops at the
// x and fails. *out is untouched on failure.
template <typename T>
bool whole(const std::string& word, T low, T high, T* out) {
  T value{};
  const char* end = word.data() + word.size();
  const auto [at, error] = std::from_chars(word.data(), end, value);
  if (word.empty() || error != std::errc() || at != end || value < low || value > high) return false;
  *out = value;
  return true;
}

bool on_off(const std::string& word, int* out) {
  if (word != "on" && word != "off") return false;
  *out = word == "on" ? 1 : 0;
  return true;
}

// Takes both cases, though escape and check_line write only lower case; -1 marks any other
// character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Verb {
  const char* name;
  Kind kind;
  int numbers;  // whole numbers after the verb; -1: on or off
};

// Mouse motion and buttons have no row, as input_line words them itself. Any other kind it is
// given needs one, because it uses verb_of's result without a null test.
constexpr std::array<Verb, 8> kInputVerbs = {{
    {"key-down", Kind::key_down, 1},
    {"key-up", Kind::key_up, 1},
    {"keystroke", Kind::key_typed, 2},
    {"mouse-available", Kind::mouse_available, -1},
    {"joystick", Kind::joystick_present, -1},
    {"joystick-buttons", Kind::joystick_buttons, 1},
    {"joystick-axes", Kind::joystick_axes, 2},
    {"tap", Kind::mouse_tap, 2},
}};

const Verb* input_verb(const std::string& name) {
  for (const Verb& v : kInputVerbs) {
    if (name == v.name) return &v;
  }
  return nullptr;
}

const Verb* verb_of(Kind kind) {
  for (const Verb& v : kInputVerbs) {
    if (v.kind == kind) return &v;
  }
  return nullptr;
}

// Needs the position and the verb in words, or the unsigned count of operands would wrap around.
bool parse_input(const Verb& verb, const std::vector<std::string>& words, Action* action, std::string* problem) {
  action->kind = ActionKind::input;
  action->input.kind = verb.kind;
  const size_t args = words.size() - 2;
  if (verb.numbers < 0) {
    if (args == 1 && on_off(words[2], &action->input.a)) return true;
    *problem = std::string(verb.name) + " takes on or off";
    return false;
  }
  constexpr int kMost = 1'000'000;
  // The count is compared first, so that words[2] and words[3] are read only when they exist. "tap
  // 5" has one operand instead of two and fails there.
  const bool ok = args == static_cast<size_t>(verb.numbers) && whole(words[2], -kMost, kMost, &action->input.a) &&
                  (verb.numbers == 1 || whole(words[3], -kMost, kMost, &action->input.b));
  if (ok) return true;
  *problem = std::string(verb.name) + (verb.numbers == 1 ? " takes one whole number" : " takes two whole numbers");
  return false;
}

bool parse_table(const std::vector<std::string>& words, Action* action, std::string* problem) {
  action->kind = ActionKind::table;
  const size_t args = words.size() - 2;
  const std::string what = args >= 1 ? words[2] : "";
  // "contents" may stand alone, for an empty file; "more" must bring bytes.
  if ((what == "contents" && args <= 2) || (what == "more" && args == 2)) {
    action->found = TableFound::contents;
    action->more = what == "more";
    // With one operand there is no words[3], and the action's text stays as it was.
    if (args == 1 || unescape(words[3], &action->text)) return true;
    *problem = "the table's bytes are badly escaped";
    return false;
  }
  if (args == 1 && (what == "missing" || what == "unreadable" || what == "nothing")) {
    action->found = what == "missing" ? TableFound::missing
                    : what == "unreadable" ? TableFound::unreadable : TableFound::nothing;
    return true;
  }
  *problem = "table takes contents BYTES, more BYTES, missing, unreadable or nothing";
  return false;
}

}  // namespace

std::string escape(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and print as ffffffe9; unsigned,
    // it gives \xe9.
    const auto u = static_cast<unsigned char>(c);
    if (u > ' ' && u < 127 && c != '\\') {
      out += c;
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02x", u);
      out += code;
    }
  }
  return out;
}

// Changes *bytes only when the whole word is good. Characters other than a backslash are taken as
// they are.
bool unescape(const std::string& word, std::string* bytes) {
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '\\') {
      out += word[i];
      continue;
    }
    // Three more characters must follow the backslash: in "\x4" i + 3 equals the size, so it
    // fails.
    if (i + 3 >= word.size() || word[i + 1] != 'x') return false;
    const int high = hex_digit(word[i + 2]);
    const int low = hex_digit(word[i + 3]);
    if (high < 0 || low < 0) return false;
    // For "\x41" this is 4 * 16 + 1 = 65, the letter A.
    out += static_cast<char>(high * 16 + low);
    i += 3;
  }
  *bytes = out;
  return true;
}

// Must accept only names that parse_setup_line handles, since that takes any name it does not test
// for as clock.
bool is_setup_word(const std::string& word) {
  return word == "seed" || word == "clock" || word == "adapter" || word == "args";
}

bool parse_setup_line(const std::vector<std::string>& words, RecordedSetup* setup, std::string* problem) {
  const std::string& name = words[0];
  const size_t args = words.size() - 1;
  if (name == "args") {
    // Collected apart, so that a bad argument leaves the setup unchanged. No words at all give an
    // empty list, which is still set, unlike a missing args line.
    std::vector<std::string> list;
    for (size_t i = 1; i < words.size(); ++i) {
      std::string arg;
      if (!unescape(words[i], &arg)) {
        *problem = "args: argument " + std::to_string(i) + " is badly escaped";
        return false;
      }
      list.push_back(arg);
    }
    setup->args = list;
    return true;
  }
  if (name == "adapter") {
    kit::Adapter adapter;
    if (args != 1 || !kit::parse_adapter(words[1].c_str(), &adapter)) {
      *problem = "adapter takes vga, ega, cga or none";
      return false;
    }
    setup->adapter = adapter;
    return true;
  }
  if (name == "seed") {
    unsigned seed = 0;
    if (args != 1 || !whole<unsigned>(words[1], 0, std::numeric_limits<unsigned>::max(), &seed)) {
      *problem = "seed takes an unsigned whole number";
      return false;
    }
    setup->seed = seed;
    return true;
  }
  long ticks = 0;
  // The message spells out the upper limit, so it must change along with kTicksPerDay.
  if (args != 1 || !whole<long>(words[1], 0, kit::kTicksPerDay - 1, &ticks)) {
    *problem = "clock takes a clock tick of the day, 0 to 1573039";
    return false;
  }
  setup->clock = ticks;
  return true;
}

// "12@3" leaves "12" in *word and 3 in *wait; without an '@' the wait is unset and the word stays.
// On failure both keep their values. The refresh itself is not checked here.
bool split_position(std::string* word, std::optional<uint64_t>* wait) {
  const size_t at = word->find('@');
  if (at == std::string::npos) {
    wait->reset();
    return true;
  }
  uint64_t w = 0;
  if (!whole<uint64_t>(word->substr(at + 1), 0, std::numeric_limits<uint64_t>::max(), &w)) return false;
  *wait = w;
  word->resize(at);
  return true;
}

// Guards parse_recorded_action, which reads every verb that is neither an input nor table as
// check.
bool is_recorded_verb(const std::string& verb) {
  return input_verb(verb) != nullptr || verb == "check" || verb == "table";
}

bool parse_recorded_action(const std::vector<std::string>& words, Action* action, std::string* problem) {
  const std::string& verb = words[1];
  if (const Verb* v = input_verb(verb)) return parse_input(*v, words, action, problem);
  if (verb == "table") return parse_table(words, action, problem);
  action->kind = ActionKind::check;
  // A wrong number of words becomes an empty string, which the length test below turns down.
  const std::string hex = words.size() == 3 ? words[2] : "";
  uint64_t value = 0;
  bool ok = hex.size() == 16;
  for (char c : hex) {
    const int digit = hex_digit(c);
    ok = ok && digit >= 0;
    // A bad digit counts as 0 only to keep -1 out of the unsigned sum; ok is already false, so the
    // value is dropped.
    value = value * 16 + static_cast<uint64_t>(std::max(digit, 0));
  }
  if (!ok) {
    *problem = "check takes 16 hexadecimal digits";
    return false;
  }
  action->check = value;
  return true;
}

// A value that is unset gets no line, while an empty argument list gives "args" alone, which reads
// back as an empty list.
std::string setup_lines(const RecordedSetup& setup) {
  std::string out;
  if (setup.seed) out += "seed " + std::to_string(*setup.seed) + "\n";
  if (setup.clock) out += "clock " + std::to_string(*setup.clock) + "\n";
  if (setup.adapter) out += std::string("adapter ") + adapter_name(*setup.adapter) + "\n";
  if (setup.args) {
    out += "args";
    for (const std::string& arg : *setup.args) out += " " + escape(arg);
    out += "\n";
  }
  return out;
}

// A refresh below 0 is written as 0.
std::string position(const kit::Moment& moment) {
  return std::to_string(std::max<int64_t>(moment.refresh, 0)) + "@" + std::to_string(moment.wait);
}

std::string input_line(const kit::Moment& moment, const kit::Input& input) {
  const std::string at = position(moment) + " ";
  switch (input.kind) {
    case Kind::mouse_motion:
      return at + "mouse " + std::to_string(input.a) + " " + std::to_string(input.b) + "\n";
    case Kind::mouse_button:
      // The format has words for these two buttons only.
      if (input.a != 1 && input.a != 2) return "";
      return at + "button " + (input.a == 1 ? "left" : "right") + (input.b ? " down\n" : " up\n");
    default:
      break;
  }
  const Verb* verb = verb_of(input.kind);
  std::string line = at + verb->name + " ";
  if (verb->numbers < 0) return line + (input.a ? "on\n" : "off\n");
  line += std::to_string(input.a);
  if (verb->numbers == 2) line += " " + std::to_string(input.b);
  return line + "\n";
}

// Padded to 16 digits because the reader insists on that length: 255 becomes 00000000000000ff.
std::string check_line(int64_t refresh, uint64_t value) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
  return std::to_string(refresh) + " check " + hex + "\n";
}

std::string table_lines(const kit::Moment& moment, const TableRead& read) {
  const std::string at = position(moment) + " table ";
  switch (read.found) {
    case TableFound::missing: return at + "missing\n";
    case TableFound::unreadable: return at + "unreadable\n";
    case TableFound::nothing: return at + "nothing\n";
    case TableFound::contents: break;
  }
  // Even an empty file is one contents line; long ones go on in chunks, so
  // that no line grows long.
  std::string out;
  size_t from = 0;
  do {
    // Cut before escaping, so no \xHH is split between lines; a chunk takes at most 4 * 256 = 1024
    // characters.
    const std::string bytes = escape(read.bytes.substr(from, kTableChunk));
    out += at + (from == 0 ? "contents" : "more") + (bytes.empty() ? "" : " " + bytes) + "\n";
    // 600 bytes give contents with 256, then more with 256 and 88; exactly 256 bytes give one
    // line.
    from += kTableChunk;
  } while (from < read.bytes.size());
  return out;
}

std::string quit_line(const kit::Moment& moment) { return position(moment) + " quit\n"; }

}  // namespace host
