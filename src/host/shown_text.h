// The host's messages show outside text as the kit makes it plain.
#pragma once

#include <string>

#include "kit/plain_text.h"

namespace host {

inline std::string shown(const std::string& text) { return kit::plain_text(text); }

}  // namespace host
