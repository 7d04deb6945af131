// SPDX-License-Identifier: GPL-2.0-or-later
// Where F12 puts its screenshots. An installed copy puts them where the
// desktop keeps pictures: a VORTELIX folder in the XDG_PICTURES_DIR that
// $XDG_CONFIG_HOME/user-dirs.dirs names (~/.config/user-dirs.dirs when that
// is unset). Where there is none, and for a copy that is not installed,
// they go beside the high-score table.
#pragma once

#include <string>

#include "host/settings.h"

namespace host {

// The pictures folder a user-dirs.dirs text names; empty when it names
// none. Only the forms the desktop writes are taken: "$HOME/..." and an
// absolute path, in double quotes, with no other $, quote or backslash. A
// folder that is $HOME itself means the user has none.
std::string pictures_folder_in(const std::string& user_dirs, const std::string& home);

// The pictures folder of the user's desktop; empty when there is none to be
// found. The file is read only when it is a regular file of a few
// kilobytes, and never waits.
std::string pictures_folder(const Lookup& env);

// The folder for the screenshots: the pictures folder's VORTELIX, or
// `otherwise`.
std::string shot_folder(const Lookup& env, bool installed, const std::string& otherwise);

// Makes `folder` when it is missing, with the modes the umask leaves of
// 0777, its parent being there. False when it is not a folder afterwards.
bool make_shot_folder(const std::string& folder);

}  // namespace host
