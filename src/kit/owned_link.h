// SPDX-License-Identifier: GPL-2.0-or-later
// Where a file a player keeps behind a link (to hold it with other settings,
// say) really is, so that a save replaces the file the link names and the
// link stays a link.
#pragma once

#include <string>

namespace kit {

// The path the file is reached by once every link on the way is followed;
// it need not exist yet. Only the player's own links and root's are
// followed: one another user planted in a folder others may write would
// turn a save into a write over whatever file of the player's it names.
// Such a link is where the path stops, and so is a chain too long to be
// anything but a loop.
std::string follow_owned_links(const std::string& path);

}  // namespace kit
