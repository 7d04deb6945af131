// Timed input for a run: a script file with one action a line, played at the
// emulated refreshes it names.
//
//   # comment
//   R key NAME        down at R, typed once, up at R + 1
//   R down NAME       down (typed once, like a real key press)
//   R up NAME
//   R type TEXT       each character typed into the BIOS buffer, which holds
//                     15; TEXT is the rest of the line after one blank
//   R mouse DX DY     relative motion
//   R button left|right down|up
//   R shot FILE.png   the shown picture as a 320 x 200 RGB PNG
//   R quit            ends the program through its normal exit path
//
// R is a non-negative whole number, never smaller than the one of the line
// before; actions of one refresh happen in file order. A line holds at most
// kLongestLine characters before its line break, and the script must be a
// regular file.
//
// A recording (host/recording_lines.h) adds lines of its own: the run's
// setup, the input the kit was given at the very wait it was given in
// ("R@W"), check values and the table's reads.
//
// A script is a program: its shots write files. A recording from someone
// else is watched instead, which reads only what a recording holds.
//
// A script is read twice: whole before the run, which finds every bad line
// before anything has happened, and again as it is played, a few lines at
// a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/script_text.h"
#include "kit/clock.h"
#include "kit/host.h"
#include "kit/video.h"
#include "scores/table_reads.h"

namespace host {

constexpr size_t kLongestLine = 4096;

// A key by its script name: its PC scan code and the BIOS keystroke it types
// (key 0 and aux 0 for one that types nothing, such as LAlt).
struct KeyInfo {
  uint8_t scan = 0;
  uint8_t key = 0;
  uint8_t aux = 0;
};

// Names: Escape, Return, Backspace, Tab, Space, Left, Right, Up, Down, Home,
// End, PageUp, PageDown, Insert, Delete, LAlt, F1-F10, a-z, 0-9.
bool find_key(const std::string& name, KeyInfo* out);

enum class ActionKind {
  key, down, up, type, mouse, button, shot, quit,
  // Only in recordings: an input as the kit took it, a check value, a read
  // of the table.
  input, check, table,
};

struct Action {
  int64_t refresh = 0;
  ActionKind kind = ActionKind::quit;
  KeyInfo key;       // key, down, up
  std::string text;  // type: the characters; shot: the file
  int dx = 0;        // mouse
  int dy = 0;
  int button = 0;  // button: its bit, 1 left, 2 right
  bool down = false;
  // Recordings: "R@W" gives the wait, which the action waits for too.
  std::optional<uint64_t> wait;
  kit::Input input;         // input
  uint64_t check = 0;       // check
  TableFound found = TableFound::nothing;  // table; its bytes in text
  bool more = false;                       // table: adds to the read before
};

// How a recorded run was set up; unset where the file says nothing.
struct RecordedSetup {
  std::optional<unsigned> seed;
  std::optional<long> clock;
  std::optional<kit::Adapter> adapter;
  std::optional<std::vector<std::string>> args;
};

struct TableRead {
  TableFound found = TableFound::nothing;
  std::string bytes;
};

enum class ScriptMode {
  full,   // every action
  watch,  // only the lines a recording holds: no shot, nothing typed by name
};

// What the reading of the whole script found, and where to read it again.
struct Script {
  RecordedSetup setup;
  ScriptMode mode = ScriptMode::full;
  bool has_quit = false;
  bool has_table_reads = false;
  // The refresh of the last action; unset without actions.
  std::optional<int64_t> last_refresh;
  std::shared_ptr<const ScriptText> text;
  // Only the lines before it count: a recording cut short by a kill may
  // end in part of a line, which is left out.
  uint64_t end = 0;
  // Set: a quit played at this refresh after the last action.
  std::optional<int64_t> ends_at;
};

// On a bad line, returns false with "line N: " and the problem; text of the
// line it quotes has its control, non-ASCII and backslash bytes as \xHH.
bool parse_script(std::string text, Script* out, std::string* error, ScriptMode mode = ScriptMode::full);
// As parse_script, the message starting with the file's name.
bool load_script(const std::string& path, Script* out, std::string* error, ScriptMode mode = ScriptMode::full);

// The actions of a script in file order, without the table's reads, read
// as they are wanted.
class ActionReader {
 public:
  explicit ActionReader(const Script& script);
  // False at the end, and when the text no longer reads as it did when it
  // was read whole (error() tells how).
  bool next(Action* action);
  const std::string& error() const { return error_; }

 private:
  Script script_;
  ScriptLines lines_;
  std::string error_;
  int64_t previous_ = 0;
};

// The table's reads of a recording in order, each read's lines joined.
class TableReadReader {
 public:
  explicit TableReadReader(const Script& script);
  bool next(TableRead* read);

 private:
  bool next_line(Action* action);

  Script script_;
  ScriptLines lines_;
  int64_t previous_ = 0;
  std::optional<Action> held_;
};

// A refresh listener that applies the actions of each refresh as it begins,
// and a wait hook that applies those of a recorded wait as it begins.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(Script script);
  void on_refresh(int64_t refresh);
  void on_wait(const kit::Moment& moment);
  // Set once a check value differed, or the file changed while it was
  // played: what the program shows is no longer what was recorded. The
  // player then asks the program to quit.
  const std::string& mismatch() const { return mismatch_; }
  // The shots that could not be written, a message each.
  const std::vector<std::string>& failed_shots() const { return failed_shots_; }

 private:
  bool fetch();
  void play_due(const kit::Moment& moment, bool refresh_start);
  void apply(const Action& action);

  Script script_;
  ActionReader reader_;
  std::optional<Action> next_;
  bool ended_ = false;
  std::string mismatch_;
  std::vector<std::string> failed_shots_;
  // Keys of `key` actions, let go one refresh after they went down.
  std::vector<std::pair<int64_t, uint8_t>> releases_;
};

}  // namespace host
