// SPDX-License-Identifier: GPL-2.0-or-later
// The window's own memory between runs: its size, its place and whether it
// was fullscreen, in $XDG_CONFIG_HOME/vortelix/window.conf
// (~/.config/vortelix/window.conf when that is unset). This is the host's
// state, not a game setting: the game stores nothing but its table.
//
// The file is a few "name=value" lines; one that cannot be read whole is
// ignored, and the window opens as it would without one. So is anything
// but a regular file of a few kilobytes (a FIFO, a device, a folder, a huge
// file): reading it never waits and never takes more than that.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/settings.h"
#include "host/geometry.h"

namespace host {

// What the window manager's frame adds around the window, in pixels.
struct Frame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowPlacement {
  // When the window is not fullscreen, in desktop coordinates: the place of
  // its frame (a window manager puts the frame where a new window asks to
  // be) and the size of the window within.
  Rect area;
  bool fullscreen = false;
  // The frame as it was; none where a file from before did not say.
  Frame frame;
};

std::optional<WindowPlacement> parse_window_conf(const std::string& text);
std::string format_window_conf(const WindowPlacement& placement);

// Fits a remembered placement to the screens present now (their usable
// areas, the first the primary one): the window no smaller than min_w x
// min_h, its frame no larger than its screen, and wholly on the screen it
// overlaps most, or centred on the first when it overlaps none.
WindowPlacement fit_to_screens(WindowPlacement placement, const std::vector<Rect>& screens, int min_w, int min_h);

// Empty when neither XDG_CONFIG_HOME nor HOME is an absolute path.
std::string window_conf_path(const Lookup& env);
std::optional<WindowPlacement> load_window_conf(const std::string& path);
// Writes a new file beside the old one and renames it over, so a file is
// never left half written; makes the folder. A link of the player's or
// root's stays a link: the file it names is the one replaced. False when
// that fails.
bool save_window_conf(const std::string& path, const WindowPlacement& placement);

}  // namespace host
