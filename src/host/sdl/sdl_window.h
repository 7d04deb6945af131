// SPDX-License-Identifier: GPL-2.0-or-later
// The window itself: where it opens, where it was kept, fullscreen, and its
// title.
//
// The window opens where the placement file (host/window_conf.h) kept it,
// fitted to the screens there are now, or centred at a default size. Its
// place is noted as it moves and is resized, and written back as the
// program ends. The title is the game's name; for a few seconds after F12
// it tells of the screenshot, for a player who may see no terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/window_conf.h"

struct SDL_Window;

namespace host {

class SdlWindow {
 public:
  // Opens the window where `placement_file` (empty: none) kept it; null with
  // SDL's reason in `error`.
  static std::unique_ptr<SdlWindow> open(const std::string& placement_file, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* get() const { return window_; }
  bool fullscreen() const;
  void set_fullscreen(bool on);
  // Neither hidden nor minimised.
  bool shown() const;

  // The window moved or was resized, or is about to go fullscreen.
  void remember_placement();
  // Fits a kept place to the window manager's frame once it is known.
  void fit_to_frame_when_due();
  // Writes the window's place to the placement file, where there is one.
  void keep_placement();

  // Tells of the screenshots `written` (none: that there are none) until
  // a few seconds after `now_ns`, on the steady clock.
  void tell_of_shots(const std::vector<std::string>& written, int64_t now_ns);
  void restore_title_when_due(int64_t now_ns);

 private:
  SdlWindow(SDL_Window* window, const std::string& placement_file);
  void fit_to_frame();

  SDL_Window* window_;
  std::string placement_file_;
  // The window's area when last not fullscreen.
  WindowPlacement placement_;
  // The placement the window opened with, until it is fitted with the frame.
  std::optional<WindowPlacement> unfitted_;
  // When the title that tells of a screenshot gives way again; 0 while the
  // title is the game's.
  int64_t title_until_ns_ = 0;
};

}  // namespace host
