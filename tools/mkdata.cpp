// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the game's two pictures, writes its sound effects and draws the
// desktop icon in three sizes (vortelix-32.png, -64 and -128) into the folder
// given on the command line (the current folder by default).
#include <cstdio>
#include <string>
#include <vector>

#include "canvas.h"
#include "effects.h"
#include "icon.h"
#include "opening.h"
#include "sprites.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "mkdata: cannot create %s\n", path.c_str());
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
  return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";

  Canvas opening;
  DrawOpeningScreen(opening);
  Canvas sheet;
  DrawSpriteSheet(sheet);

  Canvas icon;
  DrawIcon(icon);

  bool ok = WriteFile(dir + "/brick1.dat", EncodeRuns(opening)) && WriteFile(dir + "/brick2.dat", EncodeRuns(sheet)) &&
            WriteFile(dir + "/brick4.dat", EncodeEffects(GameEffects()));
  for (int scale : {1, 2, 4}) {
    ok = ok && WriteIcon(dir + "/vortelix-" + std::to_string(kIconSize * scale) + ".png", icon, scale);
  }
  return ok ? 0 : 1;
}
