#include "host/script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "host/check_value.h"
#include "host/png.h"
#include "host/recording_lines.h"
#include "host/shown_text.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/keyboard.h"
#include "kit/mouse.h"
#include "scores/table_file.h"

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
    *problem = "a recording holds no \"" + shown(verb) + "\" lines: this file is not a recording to watch";
    return false;
  }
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

enum class LineKind { nothing, setup, action };

// Reads one line; `previous` is the refresh of the action before, and
// becomes this one's.
bool parse_line(std::string line, ScriptMode mode, int64_t* previous, RecordedSetup* setup, LineKind* kind,
                Action* action, std::string* problem) {
  *kind = LineKind::nothing;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kLongestLine) {
    *problem = "the line is longer than " + std::to_string(kLongestLine) + " characters";
    return false;
  }
  const Words words(line);
  if (words.size() == 0 || words[0][0] == '#') return true;
  if (is_setup_word(words[0])) {
    *kind = LineKind::setup;
    return parse_setup_line(words.all(), setup, problem);
  }
  std::string refresh_word = words[0];
  std::optional<uint64_t> wait;
  if (!split_position(&refresh_word, &wait)) {
    *problem = "the wait after '@' must be a whole number, not \"" + shown(words[0]) + "\"";
    return false;
  }
  long long refresh = 0;
  if (refresh_word.empty() || refresh_word[0] == '-' ||
      !parse_whole(refresh_word, 0, std::numeric_limits<int64_t>::max() / 16, &refresh)) {
    *problem = "the refresh must be a non-negative whole number, not \"" + shown(words[0]) + "\"";
    return false;
  }
  if (refresh < *previous) {
    *problem = "refresh " + words[0] + " comes after refresh " + std::to_string(*previous) +
               "; the refreshes must not decrease from line to line";
    return false;
  }
  *previous = refresh;
  *action = Action();
  action->refresh = refresh;
  action->wait = wait;
  *kind = LineKind::action;
  return parse_action(words, mode, action, problem);
}

std::string numbered(const ScriptLines& lines, const std::string& problem) {
  return "line " + std::to_string(lines.number()) + ": " + problem;
}

// Reads the whole text, line by line: what it sets up, whether it quits,
// and where its last whole line ends.
bool read_whole(std::shared_ptr<const ScriptText> text, ScriptMode mode, Script* out, std::string* error) {
  Script script;
  script.mode = mode;
  script.text = text;
  ScriptLines lines(std::move(text), std::numeric_limits<uint64_t>::max(), kLongestLine);
  int64_t previous = 0;
  std::optional<TableFound> last_read;
  size_t read_size = 0;
  std::string line;
  bool terminated = false;
  while (lines.next(&line, &terminated)) {
    // A recording's lines are written whole; a kill during a write may
    // leave the start of one, which is no line of the recording.
    if (!terminated && (mode == ScriptMode::watch || script.has_table_reads)) break;
    LineKind kind = LineKind::nothing;
    Action action;
    std::string problem;
    if (!parse_line(line, mode, &previous, &script.setup, &kind, &action, &problem)) {
      *error = numbered(lines, problem);
      return false;
    }
    script.end = lines.offset();
    if (kind != LineKind::action) continue;
    if (action.kind != ActionKind::table) {
      script.last_refresh = action.refresh;
      script.has_quit = script.has_quit || action.kind == ActionKind::quit;
      continue;
    }
    if (action.more && last_read != TableFound::contents) {
      *error = numbered(lines, "table more must follow table contents");
      return false;
    }
    read_size = action.more ? read_size + action.text.size() : action.text.size();
    if (read_size > table_file::kMaxBytes) {
      *error = numbered(lines, "a read of the table holds more than " + std::to_string(table_file::kMaxBytes) + " bytes");
      return false;
    }
    if (!action.more) last_read = action.found;
    script.has_table_reads = true;
  }
  if (lines.failed()) {
    *error = "cannot read the file to its end";
    return false;
  }
  *out = std::move(script);
  return true;
}

const char* what_is_read(ScriptMode mode) { return mode == ScriptMode::watch ? "recording" : "script"; }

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

bool parse_script(std::string text, Script* out, std::string* error, ScriptMode mode) {
  return read_whole(text_in_memory(std::move(text)), mode, out, error);
}

bool load_script(const std::string& path, Script* out, std::string* error, ScriptMode mode) {
  std::shared_ptr<const ScriptText> text;
  if (!open_text_file(path, what_is_read(mode), &text, error)) return false;
  if (!read_whole(std::move(text), mode, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

ActionReader::ActionReader(const Script& script) : script_(script), lines_(script.text, script.end, kLongestLine) {}

bool ActionReader::next(Action* action) {
  std::string line;
  bool terminated = false;
  while (error_.empty() && lines_.next(&line, &terminated)) {
    LineKind kind = LineKind::nothing;
    RecordedSetup ignored;
    std::string problem;
    if (!parse_line(line, script_.mode, &previous_, &ignored, &kind, action, &problem)) {
      error_ = numbered(lines_, problem) + " (the file changed while it was played)";
      return false;
    }
    if (kind == LineKind::action && action->kind != ActionKind::table) return true;
  }
  if (lines_.failed() && error_.empty()) error_ = "the file could not be read to its end";
  return false;
}

TableReadReader::TableReadReader(const Script& script)
    : script_(script), lines_(script.text, script.end, kLongestLine) {}

// A line that no longer reads ends the reads; the actions' reader tells.
bool TableReadReader::next_line(Action* action) {
  std::string line;
  bool terminated = false;
  while (lines_.next(&line, &terminated)) {
    LineKind kind = LineKind::nothing;
    RecordedSetup ignored;
    std::string problem;
    if (!parse_line(line, script_.mode, &previous_, &ignored, &kind, action, &problem)) return false;
    if (kind == LineKind::action && action->kind == ActionKind::table) return true;
  }
  return false;
}

bool TableReadReader::next(TableRead* read) {
  Action first;
  if (held_) {
    first = *held_;
    held_.reset();
  } else if (!next_line(&first)) {
    return false;
  }
  *read = {first.found, first.text};
  Action more;
  while (next_line(&more)) {
    if (!more.more) {
      held_ = more;
      break;
    }
    read->bytes += more.text;
  }
  return true;
}

ScriptPlayer::ScriptPlayer(Script script) : script_(std::move(script)), reader_(script_) {}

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
  while (next_ || fetch()) {
    const Action& action = *next_;
    const bool due = action.wait ? *action.wait <= moment.wait && action.refresh <= moment.refresh
                                 : refresh_start && action.refresh <= moment.refresh;
    if (!due) return;
    const Action now = action;
    next_.reset();
    apply(now);
  }
}

// The next action, or after the last one the quit it ends at.
bool ScriptPlayer::fetch() {
  Action action;
  if (reader_.next(&action)) {
    next_ = action;
    return true;
  }
  if (!reader_.error().empty() && mismatch_.empty()) {
    mismatch_ = reader_.error();
    kit::request_quit();
  }
  if (ended_ || !script_.ends_at) return false;
  ended_ = true;
  action = Action();
  action.kind = ActionKind::quit;
  action.refresh = *script_.ends_at;
  next_ = action;
  return true;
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
      if (!write_shot(action.text, &error)) failed_shots_.push_back(error);
      break;
    }
    case ActionKind::quit:
      kit::request_quit();
      break;
  }
}

}  // namespace host
