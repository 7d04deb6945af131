// SPDX-License-Identifier: GPL-2.0-or-later
// The video mode and the roles of the four pages.
#pragma once

#include <cstdint>

class Graphic {
 public:
  int16_t startMode = 0;
  int16_t mode = 0;
  int16_t visualPage = 0;
  int16_t hiddenPage = 1;
  int16_t backgroundPage = 2;
  int16_t auxPage = 3;

  void Init(int mode, int best, const char* picture);
  void FixPatterns();
};

extern Graphic g;
