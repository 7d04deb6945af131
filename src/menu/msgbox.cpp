// SPDX-License-Identifier: GPL-2.0-or-later
#include "menu/msgbox.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include "menu/items.h"
#include "menu/menu.h"

namespace {

// Shows boxes and a one-line input on one shared menu. The items live only inside each call, so
// the list is emptied before returning, while the frame stays for msg_clear to erase. A second box
// before msg_clear would overwrite that frame.
Menu msgMenu;
// The lines of the current box and a closing null pointer.
std::array<const char*, 20> msgLines{};
constexpr int kMaxLines = static_cast<int>(msgLines.size()) - 1;

// Empties the item list but keeps the panel's position and the saved area's
// bookkeeping, which msg_clear needs.
void reset_msg_menu() {
  msgMenu.count = 0;
  msgMenu.maxWidth = 0;
  msgMenu.done = 0;
  msgMenu.current = 0;
}

}  // namespace

void msg_box(const char* line, ...) {
  int lines = 0;
  int longest = 0;
  va_list args;
  va_start(args, line);
  // The closing null must be passed as a pointer, since va_arg reads a const char*.
  for (const char* next = line; next && lines < kMaxLines; next = va_arg(args, const char*)) {
    msgLines[lines++] = next;
    longest = std::max(longest, static_cast<int>(std::strlen(next)));
  }
  va_end(args);
  msgLines[lines] = nullptr;

  reset_msg_menu();
  std::vector<std::unique_ptr<Centered>> items;
  for (int i = 0; msgLines[i]; i++) {
    items.push_back(std::make_unique<Centered>(msgLines[i], longest));
    msgMenu.Add(items.back().get());
  }
  msgMenu.Init(1);
  msgMenu.Draw();
  reset_msg_menu();
}

void msg_input(const char* prompt, char* text, int maxLength, int digitsOnly) {
  const int width = std::max(static_cast<int>(std::strlen(prompt)), maxLength);
  Title title(prompt, width);
  Blank blank;
  TextEdit edit(">", text, maxLength, digitsOnly);
  // Does by hand what Enter and state 4 do, so typing edits at once. The loop below watches
  // active, not done, because Esc goes to the editor, which ends by answering 5.
  edit.active = 1;
  std::strncpy(edit.backup, text, sizeof edit.backup - 1);

  reset_msg_menu();
  msgMenu.Add(&title);
  msgMenu.Add(&blank);
  msgMenu.Add(&edit);
  msgMenu.Init(1);
  msgMenu.Draw();
  while (edit.active) msgMenu.Event();
  reset_msg_menu();
}

void msg_clear() { msgMenu.Erase(); }
