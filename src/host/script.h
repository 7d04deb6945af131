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
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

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

enum class ActionKind { key, down, up, type, mouse, button, shot, quit };

struct Action {
  int64_t refresh = 0;
  ActionKind kind = ActionKind::quit;
  KeyInfo key;       // key, down, up
  std::string text;  // type: the characters; shot: the file
  int dx = 0;        // mouse
  int dy = 0;
  int button = 0;  // button: its bit, 1 left, 2 right
  bool down = false;
};

struct Script {
  std::vector<Action> actions;  // in file order
  bool has_quit() const;
};

// On a bad line, returns false with "line N: " and the problem; text of the
// line it quotes has its control, non-ASCII and backslash bytes as \xHH.
bool parse_script(std::istream& in, Script* out, std::string* error);
// As parse_script, the message starting with the file's name.
bool load_script(const std::string& path, Script* out, std::string* error);

// A refresh listener that applies the actions of each refresh as it begins.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(Script script);
  void on_refresh(int64_t refresh);

 private:
  void apply(const Action& action);

  Script script_;
  size_t next_ = 0;
  // Keys of `key` actions, let go one refresh after they went down.
  std::vector<std::pair<int64_t, uint8_t>> releases_;
};

}  // namespace host
