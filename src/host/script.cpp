#include "host/script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include <sys/stat.h>

#include "host/check_value.h"
#include "host/png.h"
#include "host/recording_lines.h"
#include "host/shown_text.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"

namespace host {
namespace {

struct NamedKey {
  const char* name;
  KeyInfo info;
};

constexpr uint8_t kNoChar = 0;

// Keys without a character type their scan code as the extended code.
constexpr NamedKey special(const char* name, uint8_t scan) { return {name, {scan, kNoChar, scan}}; }
constexpr NamedKey character(const char* name, uint8_t scan, uint8_t c) { return {name, {scan, c, 0}}; }

constexpr std::array<NamedKey, 26> kSpecialKeys = {{
    character("Escape", 1, 27), character("Backspace", 14, 8), character("Tab", 15, 9),
    character("Return", 28, 13), character("Space", 57, 32), {"LAlt", {56, 0, 0}},
    special("F1", 59), special("F2", 60), special("F3", 61), special("F4", 62), special("F5", 63),
    special("F6", 64), special("F7", 65), special("F8", 66), special("F9", 67), special("F10", 68),
    special("Home", 71), special("Up", 72), special("PageUp", 73), special("Left", 75),
    special("Right", 77), special("End", 79), special("Down", 80), special("PageDown", 81),
    special("Insert", 82), special("Delete", 83),
}};

// The letters by keyboard row, each row's first scan code beside it.
constexpr std::array<std::pair<const char*, uint8_t>, 3> kLetterRows = {{
    {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}}};

bool find_letter_or_digit(char c, KeyInfo* out) {
  const auto ch = static_cast<uint8_t>(c);
  if (c >= '1' && c <= '9') {
    *out = {static_cast<uint8_t>(2 + (c - '1')), ch, 0};
    return true;
  }
  if (c == '0') {
    *out = {11, ch, 0};
    return true;
  }
  for (const auto& [letters, first_scan] : kLetterRows) {
    const std::string row = letters;
    const size_t at = row.find(c);
    if (at != std::string::npos) {
      *out = {static_cast<uint8_t>(first_scan + at), ch, 0};
      return true;
    }
  }
  return false;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One line without its line break. A line longer than kLongestLine is left
// unread beyond kLongestLine + 1 characters, so that no file, however odd,
// fills the memory; false at the end of the input.
bool read_line(std::istream& in, std::string* line) {
  line->clear();
  char c = 0;
  bool any = false;
  while (line->size() <= kLongestLine + 1 && in.get(c)) {
    any = true;
    if (c == '\n') return true;
    line->push_back(c);
  }
  return any;
}

// One line split into words, and what follows a given word.
class Words {
 public:
  explicit Words(const std::string& line) : line_(line) {
    size_t at = 0;
    while (true) {
      while (at < line_.size() && is_blank(line_[at])) ++at;
      if (at == line_.size()) break;
      const size_t start = at;
      while (at < line_.size() && !is_blank(line_[at])) ++at;
      words_.push_back(line_.substr(start, at - start));
      ends_.push_back(at);
    }
  }
  size_t size() const { return words_.size(); }
  const std::vector<std::string>& all() const { return words_; }
  const std::string& operator[](size_t i) const { return words_[i]; }
  // The rest of the line after word i and the one blank behind it.
  std::string rest_after(size_t i) const {
    const size_t start = std::min(ends_[i] + 1, line_.size());
    return line_.substr(start);
  }

 private:
  std::string line_;
  std::vector<std::string> words_;
  std::vector<size_t> ends_;
};

bool parse_whole(const std::string& word, long long low, long long high, long long* out) {
  if (word.empty() || word.size() > 18) return false;
  size_t at = word[0] == '-' ? 1 : 0;
  if (at == word.size()) return false;
  long long value = 0;
  for (; at < word.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(word[at]))) return false;
    value = value * 10 + (word[at] - '0');
  }
  if (word[0] == '-') value = -value;
  if (value < low || value > high) return false;
  *out = value;
  return true;
}

std::string trim(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && is_blank(text[first])) ++first;
  while (last > first && is_blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Reads the action of one line that is neither blank nor a comment.
bool parse_action(const Words& words, Action* action, std::string* problem) {
  if (words.size() < 2) {
    *problem = "an action must follow the refresh";
    return false;
  }
  const std::string& verb = words[1];
  const size_t args = words.size() - 2;
  if (is_recorded_verb(verb)) return parse_recorded_action(words.all(), action, problem);
  auto key_action = [&](ActionKind kind) {
    action->kind = kind;
    if (args != 1) {
      *problem = verb + " takes one key name";
      return false;
    }
    if (!find_key(words[2], &action->key)) {
      *problem = "unknown key name \"" + shown(words[2]) + "\"";
      return false;
    }
    return true;
  };

  if (verb == "key") return key_action(ActionKind::key);
  if (verb == "down") return key_action(ActionKind::down);
  if (verb == "up") return key_action(ActionKind::up);
  if (verb == "type") {
    action->kind = ActionKind::type;
    action->text = words.rest_after(1);
    if (action->text.empty()) {
      *problem = "type needs text to type";
      return false;
    }
    const bool printable = std::all_of(action->text.begin(), action->text.end(), [](char c) { return c >= 32 && c <= 126; });
    if (!printable) {
      *problem = "type can type only printable ASCII characters";
      return false;
    }
    return true;
  }
  if (verb == "mouse") {
    action->kind = ActionKind::mouse;
    long long dx = 0;
    long long dy = 0;
    constexpr long long kMost = 100000;
    if (args != 2 || !parse_whole(words[2], -kMost, kMost, &dx) || !parse_whole(words[3], -kMost, kMost, &dy)) {
      *problem = "mouse takes two whole numbers DX DY";
      return false;
    }
    action->dx = static_cast<int>(dx);
    action->dy = static_cast<int>(dy);
    return true;
  }
  if (verb == "button") {
    action->kind = ActionKind::button;
    const bool ok = args == 2 && (words[2] == "left" || words[2] == "right") && (words[3] == "down" || words[3] == "up");
    if (!ok) {
      *problem = "button takes left or right, then down or up";
      return false;
    }
    action->button = words[2] == "left" ? 1 : 2;
    action->down = words[3] == "down";
    return true;
  }
  if (verb == "shot") {
    action->kind = ActionKind::shot;
    action->text = args == 0 ? std::string() : trim(words.rest_after(1));
    if (action->text.empty()) {
      *problem = "shot needs a file name";
      return false;
    }
    return true;
  }
  if (verb == "quit") {
    action->kind = ActionKind::quit;
    if (args != 0) {
      *problem = "quit takes nothing more";
      return false;
    }
    return true;
  }
  *problem = "unknown action \"" + shown(verb) + "\"; the actions are key, down, up, type, mouse, button, shot and quit";
  return false;
}

}  // namespace

bool find_key(const std::string& name, KeyInfo* out) {
  for (const NamedKey& k : kSpecialKeys) {
    if (name == k.name) {
      *out = k.info;
      return true;
    }
  }
  return name.size() == 1 && find_letter_or_digit(name[0], out);
}

bool Script::has_quit() const {
  return std::any_of(actions.begin(), actions.end(), [](const Action& a) { return a.kind == ActionKind::quit; });
}

bool parse_script(std::istream& in, Script* out, std::string* error) {
  Script script;
  std::string line;
  int number = 0;
  int64_t previous = 0;
  while (read_line(in, &line)) {
    ++number;
    auto fail = [&](const std::string& problem) {
      *error = "line " + std::to_string(number) + ": " + problem;
      return false;
    };
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLongestLine) {
      return fail("the line is longer than " + std::to_string(kLongestLine) + " characters");
    }
    const Words words(line);
    if (words.size() == 0 || words[0][0] == '#') continue;
    std::string problem;
    if (is_setup_word(words[0])) {
      if (!parse_setup_line(words.all(), &script.setup, &problem)) return fail(problem);
      continue;
    }
    std::string refresh_word = words[0];
    std::optional<uint64_t> wait;
    if (!split_position(&refresh_word, &wait)) {
      return fail("the wait after '@' must be a whole number, not \"" + shown(words[0]) + "\"");
    }
    long long refresh = 0;
    if (refresh_word.empty() || refresh_word[0] == '-' ||
        !parse_whole(refresh_word, 0, std::numeric_limits<int64_t>::max() / 16, &refresh)) {
      return fail("the refresh must be a non-negative whole number, not \"" + shown(words[0]) + "\"");
    }
    if (refresh < previous) {
      return fail("refresh " + words[0] + " comes after refresh " + std::to_string(previous) +
                  "; the refreshes must not decrease from line to line");
    }
    previous = refresh;
    Action action;
    action.refresh = refresh;
    action.wait = wait;
    if (!parse_action(words, &action, &problem)) return fail(problem);
    if (action.kind == ActionKind::table) {
      if (!add_table_read(action, &script.tables, &problem)) return fail(problem);
      continue;
    }
    script.actions.push_back(action);
  }
  *out = std::move(script);
  return true;
}

bool load_script(const std::string& path, Script* out, std::string* error) {
  // Only a regular file has an end: a folder, a device or a pipe could give
  // nothing, bytes without end, or keep the program waiting for a writer.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *error = path + ": the script must be a regular file";
    return false;
  }
  std::ifstream file(path);
  if (!file) {
    *error = path + ": cannot open the script";
    return false;
  }
  if (!parse_script(file, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

ScriptPlayer::ScriptPlayer(Script script) : script_(std::move(script)) {}

void ScriptPlayer::on_refresh(int64_t refresh) {
  auto due = std::stable_partition(releases_.begin(), releases_.end(), [refresh](const auto& r) { return r.first > refresh; });
  for (auto r = due; r != releases_.end(); ++r) kit::feed({kit::Input::Kind::key_up, r->second, 0});
  releases_.erase(due, releases_.end());
  play_due({kit::moment().wait, refresh}, true);
}

void ScriptPlayer::on_wait(const kit::Moment& moment) { play_due(moment, false); }

// An action of a recorded wait is due once that wait and its refresh have
// begun, at the wait's start or at the refresh's; one without a wait only
// at the start of its refresh. Actions play in file order.
void ScriptPlayer::play_due(const kit::Moment& moment, bool refresh_start) {
  while (next_ < script_.actions.size()) {
    const Action& action = script_.actions[next_];
    const bool due = action.wait ? *action.wait <= moment.wait && action.refresh <= moment.refresh
                                 : refresh_start && action.refresh <= moment.refresh;
    if (!due) return;
    ++next_;
    apply(action);
  }
}

void ScriptPlayer::apply(const Action& action) {
  using Kind = kit::Input::Kind;
  auto press = [&action] {
    kit::feed({Kind::key_down, action.key.scan, 0});
    if (action.key.key != 0 || action.key.aux != 0) kit::feed({Kind::key_typed, action.key.key, action.key.aux});
  };
  switch (action.kind) {
    case ActionKind::key:
      press();
      releases_.emplace_back(action.refresh + 1, action.key.scan);
      break;
    case ActionKind::down:
      press();
      break;
    case ActionKind::up:
      kit::feed({Kind::key_up, action.key.scan, 0});
      break;
    case ActionKind::type:
      for (char c : action.text) kit::feed({Kind::key_typed, static_cast<uint8_t>(c), 0});
      break;
    case ActionKind::mouse:
      kit::feed({Kind::mouse_motion, action.dx, action.dy});
      break;
    case ActionKind::button:
      kit::feed({Kind::mouse_button, action.button, action.down ? 1 : 0});
      break;
    case ActionKind::input:
      kit::feed(action.input);
      break;
    case ActionKind::check:
      if (mismatch_.empty() && check_value() != action.check) {
        mismatch_ = "the game no longer shows what was recorded: refresh " + std::to_string(action.refresh) +
                    " differs from the recording (a damaged file, or one recorded by another version)";
        kit::request_quit();
      }
      break;
    case ActionKind::table:
      break;
    case ActionKind::shot: {
      std::string error;
      if (!write_shot(action.text, &error)) std::cerr << "vortelix: " << shown(error) << '\n';
      break;
    }
    case ActionKind::quit:
      kit::request_quit();
      break;
  }
}

}  // namespace host
