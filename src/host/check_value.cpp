#include "host/check_value.h"

#include <vector>

#include "kit/host.h"

namespace host {

// 64-bit FNV-1a over the red, green and blue of every pixel.
uint64_t check_value() {
  std::vector<kit::Rgb> rgb(kit::kPageWidth * kit::kPageHeight);
  kit::page_rgb(0, rgb.data());
  uint64_t hash = 14695981039346656037ull;
  for (const kit::Rgb& p : rgb) {
    for (uint8_t byte : {p.r, p.g, p.b}) {
      hash ^= byte;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

}  // namespace host
