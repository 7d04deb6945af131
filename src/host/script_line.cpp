// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script_line.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "host/recording_lines.h"
#include "kit/plain_text.h"

namespace host {
namespace {

// Turns one line of a script or recording into setup data or an Action, or into a message saying
// what is wrong with it. parse_line drops a trailing carriage return, checks the length and splits
// the line into Words. A setup word sends the line to parse_setup_line; otherwise the first word
// gives the refresh and parse_action reads the rest. The only state carried between lines is the
// caller's `previous`, so each pass over a text needs its own and must hand in the lines in file
// order.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One line split into words, and what follows a given word.
class Words {
 public:
  // ends_ keeps the index just past each word: "5 key a" gives 1, 5 and 7. Blanks at the end of
  // the line add no word, so no word is ever empty.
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
    // When word i ends the line, ends_[i] + 1 lies past it and substr would throw: for "5 type"
    // the 7 is cut to 6, which gives an empty text.
    const size_t start = std::min(ends_[i] + 1, line_.size());
    return line_.substr(start);
  }

 private:
  std::string line_;
  std::vector<std::string> words_;
  std::vector<size_t> ends_;
};

// With at most 18 characters the value stays below 10^18 and cannot overflow. A leading minus is
// accepted, a plus is not, and `out` is written only on success.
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

// What a recording holds: the script's own verbs it writes and its own.
bool is_recording_verb(const std::string& verb) {
  return is_recorded_verb(verb) || verb == "mouse" || verb == "button" || verb == "quit";
}

// Reads the action of one line that is neither blank nor a comment.
bool parse_action(const Words& words, ScriptMode mode, Action* action, std::string* problem) {
  if (words.size() < 2) {
    *problem = "an action must follow the refresh";
    return false;
  }
  const std::string& verb = words[1];
  const size_t args = words.size() - 2;
  if (mode == ScriptMode::watch && !is_recording_verb(verb)) {
    *problem = "a recording holds no \"" + kit::plain_text(verb) + "\" lines: this file is not a recording to watch";
    return false;
  }
  if (is_recorded_verb(verb)) return parse_recorded_action(words.all(), action, problem);
  // The kind is set before the name is checked, so after a false return the action is half filled
  // and must not be played.
  auto key_action = [&](ActionKind kind) {
    action->kind = kind;
    if (args != 1) {
      *problem = verb + " takes one key name";
      return false;
    }
    if (!find_key(words[2], &action->key)) {
      *problem = "unknown key name \"" + kit::plain_text(words[2]) + "\"";
      return false;
    }
    return true;
  };

  if (verb == "key") return key_action(ActionKind::key);
  if (verb == "down") return key_action(ActionKind::down);
  if (verb == "up") return key_action(ActionKind::up);
  if (verb == "type") {
    action->kind = ActionKind::type;
    // Taken from the line, not from the words, so that blanks survive: "5 type a  b" types both of
    // the inner ones.
    action->text = words.rest_after(1);
    if (action->text.empty()) {
      *problem = "type needs text to type";
      return false;
    }
    // A tab is below 32 and so refused. Where char is signed, bytes from 128 up are negative and
    // fail the first test.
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
    // The count is tested first, so a short line never indexes past its words. The range lets both
    // values fit an int.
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
    // The name may hold blanks, and only those around it go: "5 shot my pic.png " gives "my
    // pic.png".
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
  *problem = "unknown action \"" + kit::plain_text(verb) + "\"; the actions are key, down, up, type, mouse, button, shot and quit";
  return false;
}

}  // namespace

// Reads one line; `previous` is the refresh of the action before, and
// becomes this one's.
bool parse_line(std::string line, ScriptMode mode, int64_t* previous, RecordedSetup* setup, LineKind* kind,
                Action* action, std::string* problem) {
  *kind = LineKind::nothing;
  // Done before the length check: a line of 4096 characters ending in CR LF arrives here with 4097
  // and still passes.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kLongestLine) {
    *problem = "the line is longer than " + std::to_string(kLongestLine) + " characters";
    return false;
  }
  const Words words(line);
  // Blank lines and comments succeed with the kind `nothing`, leaving `previous` and the action as
  // they were.
  if (words.size() == 0 || words[0][0] == '#') return true;
  if (is_setup_word(words[0])) {
    *kind = LineKind::setup;
    return parse_setup_line(words.all(), setup, problem);
  }
  std::string refresh_word = words[0];
  std::optional<uint64_t> wait;
  if (!split_position(&refresh_word, &wait)) {
    *problem = "the wait after '@' must be a whole number, not \"" + kit::plain_text(words[0]) + "\"";
    return false;
  }
  long long refresh = 0;
  // The minus is refused by itself because "-0" would read as 0 and pass the range. The upper
  // bound leaves ample room for the refresh + 1 at which the player lets a key go.
  if (refresh_word.empty() || refresh_word[0] == '-' ||
      !parse_whole(refresh_word, 0, std::numeric_limits<int64_t>::max() / 16, &refresh)) {
    *problem = "the refresh must be a non-negative whole number, not \"" + kit::plain_text(words[0]) + "\"";
    return false;
  }
  // Equal refreshes pass, so several actions can share one: after 5, another 5 is fine and 4 is
  // refused.
  if (refresh < *previous) {
    *problem = "refresh " + words[0] + " comes after refresh " + std::to_string(*previous) +
               "; the refreshes must not decrease from line to line";
    return false;
  }
  *previous = refresh;
  *action = Action();
  // The action was just reset, so nothing of an earlier line remains when a caller reuses the same
  // object.
  action->refresh = refresh;
  action->wait = wait;
  *kind = LineKind::action;
  return parse_action(words, mode, action, problem);
}

std::string numbered(const ScriptLines& lines, const std::string& problem) {
  return "line " + std::to_string(lines.number()) + ": " + problem;
}

}  // namespace host
