// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/dom_keys.h"

#include <cstddef>

namespace host {
namespace {

// Translates a browser's key event into a PC scan code and the keystroke it types, by looking
// names up in three constant tables. The position name gives the scan code and the meaning gives
// the character or extended code, independently of each other. dom_key() joins the two and then
// decides from the result whether the game claims the key.
struct Named {
  std::string_view name;
  uint8_t code;
};

// Several positions may share a code, as Enter and NumpadEnter do with 28, so a code cannot be
// turned back into one name.
constexpr Named kScanCodes[] = {
    {"Escape", 1},        {"Digit1", 2},         {"Digit2", 3},          {"Digit3", 4},
    {"Digit4", 5},        {"Digit5", 6},         {"Digit6", 7},          {"Digit7", 8},
    {"Digit8", 9},        {"Digit9", 10},        {"Digit0", 11},         {"Minus", 12},
    {"Equal", 13},        {"Backspace", 14},     {"Tab", 15},            {"KeyQ", 16},
    {"KeyW", 17},         {"KeyE", 18},          {"KeyR", 19},           {"KeyT", 20},
    {"KeyY", 21},         {"KeyU", 22},          {"KeyI", 23},           {"KeyO", 24},
    {"KeyP", 25},         {"BracketLeft", 26},   {"BracketRight", 27},   {"Enter", 28},
    {"NumpadEnter", 28},  {"ControlLeft", 29},   {"ControlRight", 29},   {"KeyA", 30},
    {"KeyS", 31},         {"KeyD", 32},          {"KeyF", 33},           {"KeyG", 34},
    {"KeyH", 35},         {"KeyJ", 36},          {"KeyK", 37},           {"KeyL", 38},
    {"Semicolon", 39},    {"Quote", 40},         {"Backquote", 41},      {"ShiftLeft", 42},
    // Also the key left of Enter on ISO keyboards, which sits where a US
    // keyboard has '\'.
    {"Backslash", 43},    {"KeyZ", 44},          {"KeyX", 45},           {"KeyC", 46},
    {"KeyV", 47},         {"KeyB", 48},          {"KeyN", 49},           {"KeyM", 50},
    {"Comma", 51},        {"Period", 52},        {"Slash", 53},          {"NumpadDivide", 53},
    {"ShiftRight", 54},   {"NumpadMultiply", 55}, {"AltLeft", 56},       {"AltRight", 56},
    {"Space", 57},        {"CapsLock", 58},      {"F1", 59},             {"F2", 60},
    {"F3", 61},           {"F4", 62},            {"F5", 63},             {"F6", 64},
    {"F7", 65},           {"F8", 66},            {"F9", 67},             {"F10", 68},
    {"NumLock", 69},      {"ScrollLock", 70},    {"Home", 71},           {"Numpad7", 71},
    {"ArrowUp", 72},      {"Numpad8", 72},       {"PageUp", 73},         {"Numpad9", 73},
    {"NumpadSubtract", 74}, {"ArrowLeft", 75},   {"Numpad4", 75},        {"Numpad5", 76},
    {"ArrowRight", 77},   {"Numpad6", 77},       {"NumpadAdd", 78},      {"End", 79},
    {"Numpad1", 79},      {"ArrowDown", 80},     {"Numpad2", 80},        {"PageDown", 81},
    {"Numpad3", 81},      {"Insert", 82},        {"Numpad0", 82},        {"Delete", 83},
    {"NumpadDecimal", 83}, {"IntlBackslash", 86}, {"F11", 87},           {"F12", 88},
};

// Keys that type a control character, by their meaning.
constexpr Named kControlCharacters[] = {
    {"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9}};

// Keys that type their grey key's scan code as the extended code, by their
// meaning, so that the keypad types them too while NumLock is off.
constexpr Named kExtendedCodes[] = {
    {"F1", 59},       {"F2", 60},        {"F3", 61},         {"F4", 62},      {"F5", 63},
    {"F6", 64},       {"F7", 65},        {"F8", 66},         {"F9", 67},      {"F10", 68},
    {"Home", 71},     {"ArrowUp", 72},   {"PageUp", 73},     {"ArrowLeft", 75}, {"ArrowRight", 77},
    {"End", 79},      {"ArrowDown", 80}, {"PageDown", 81},   {"Insert", 82},  {"Delete", 83},
};

// The first exact match wins, case included. 0 means not found, so no table may use it as a code.
template <size_t N>
uint8_t find(const Named (&table)[N], std::string_view name) {
  for (const Named& entry : table) {
    if (entry.name == name) return entry.code;
  }
  return 0;
}

// The range is F1 to F10 in kExtendedCodes. F11 and F12 have scan codes but no entry there, so
// they type nothing and need no test.
bool is_function_key(uint8_t aux) { return aux >= 59 && aux <= 68; }

constexpr uint8_t kAltScan = 56;

}  // namespace

uint8_t pc_scan_code(std::string_view code) { return find(kScanCodes, code); }

// With NumLock off, Numpad7 reports "Home" and gives scan 71 and aux 71; with it on, it reports
// "7" and gives scan 71 and key 55.
DomKey dom_key(std::string_view code, std::string_view key, bool ctrl, bool meta) {
  DomKey result;
  result.scan = pc_scan_code(code);
  // The scan code is set before this return, so a key let go while Ctrl is down can still be
  // released in the held-key table.
  if (ctrl || meta) return result;
  // Names such as "Enter" are longer than one byte, and so is a character outside ASCII in UTF-8;
  // the latter is in neither table and types nothing.
  if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) {
    result.key = static_cast<uint8_t>(key[0]);
  } else if (uint8_t c = find(kControlCharacters, key)) {
    result.key = c;
  } else {
    result.aux = find(kExtendedCodes, key);
  }
  // Alt types nothing, so it is claimed by its scan code, which both Alt keys share. F1 types aux
  // 59 and Tab types 9, yet neither is claimed.
  const bool types = result.key != 0 || result.aux != 0;
  // Tab stays the browser's: the game reads no Tab, and the page keeps its
  // way out of the canvas.
  result.game_key = (types && key != "Tab" && !is_function_key(result.aux)) || result.scan == kAltScan;
  return result;
}

}  // namespace host
