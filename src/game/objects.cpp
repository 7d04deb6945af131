#include "game/objects.h"

int32_t high = 0;

int Loadable::Load(FILE*) { return 0; }

int Loadable::Save(FILE*) { return 0; }
