// The game's shared objects and globals.
#pragma once

#include <cstdint>
#include <cstdio>

// The high score shown during play, seeded from the best stored score.
extern int32_t high;

// Something kept in a binary data file. Both operations answer 1 for
// success; this base does nothing and answers 0.
class Loadable {
 public:
  virtual int Load(FILE* f);
  virtual int Save(FILE* f);
  virtual ~Loadable() = default;
};
