// SPDX-License-Identifier: GPL-2.0-or-later
// The last step of a play frame: paddle bounces, lost balls, brick hits,
// scoring with its status updates, and the sound effects of these events.
#pragma once

void do_collisions();
