// SPDX-License-Identifier: GPL-2.0-or-later
// The kit's mode-specific image format: rows from the top, each padded to
// whole bytes, pixels packed from the top bits down: 1 per byte in modes 19
// and 20, 2 in mode 13, 4 in mode 4.
#pragma once

namespace kit::image {

int pixels_per_byte(int mode);

}  // namespace kit::image
