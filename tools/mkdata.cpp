// Draws the game's two pictures and writes its sound effects into the folder
// given on the command line (the current folder by default).
#include <cstdio>
#include <string>
#include <vector>

#include "canvas.h"
#include "effects.h"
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

  const bool ok = WriteFile(dir + "/brick1.dat", EncodeRuns(opening)) &&
                  WriteFile(dir + "/brick2.dat", EncodeRuns(sheet)) &&
                  WriteFile(dir + "/brick4.dat", EncodeEffects(GameEffects()));
  return ok ? 0 : 1;
}
