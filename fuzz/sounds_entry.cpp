// SPDX-License-Identifier: GPL-2.0-or-later
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/entries.h"
#include "game/sounds.h"
#include "kit/host.h"
#include "kit/speaker.h"
#include "kit/synth.h"

namespace fuzz {
namespace {

// What Save writes of the record, which must be the bytes Load consumed.
bool saves_as(soundz& effect, const uint8_t* bytes, size_t size) {
  char* saved = nullptr;
  size_t saved_size = 0;
  std::FILE* out = open_memstream(&saved, &saved_size);
  if (out == nullptr) std::abort();
  const bool written = effect.Save(out) == 1;
  std::fclose(out);
  const bool same = written && saved_size == size && std::memcmp(saved, bytes, size) == 0;
  std::free(saved);
  return same;
}

void check(soundz& effect, int loaded, const uint8_t* bytes, size_t consumed) {
  if (loaded == 0) {
    if (effect.pairs != nullptr || effect.count != 0) std::abort();
    return;
  }
  if (loaded != 1 || effect.count < 0 || effect.count > soundz::kMaxPairs) std::abort();
  if (effect.count > 0 && effect.pairs == nullptr) std::abort();
  if (effect.pairs != nullptr && effect.pairs[effect.count * 2] != 0) std::abort();
  if (static_cast<size_t>(effect.count) * 4 + 4 != consumed || !saves_as(effect, bytes, consumed)) std::abort();
}

}  // namespace

void sounds(const uint8_t* data, size_t size) {
  // An empty input may come without a buffer at all.
  static uint8_t nothing = 0;
  uint8_t* const bytes = size == 0 ? &nothing : const_cast<uint8_t*>(data);
  std::FILE* f = fmemopen(bytes, size, "rb");
  if (f == nullptr) std::abort();

  soundz* const effects[] = {&sPaddle, &sBrick, &sDissolve, &sBell};
  for (soundz* effect : effects) {
    const long before = std::ftell(f);
    const int loaded = effect->Load(f);
    check(*effect, loaded, bytes + before, static_cast<size_t>(std::ftell(f) - before));
  }
  std::fclose(f);

  // Played as often as the game plays each, then the start of what sounds
  // heard through the speaker's stream.
  kit::reset();
  Sound = 1;
  soundz::Weight = 0;
  const int repetitions[] = {1, 1, 1, 5};
  for (int i = 0; i < 4; ++i) effects[i]->Play(repetitions[i]);
  std::array<int16_t, 2048> samples;
  kit::SpeakerStream stream;
  // Asked at the moment that makes the block begin at time 0.
  const int frames = static_cast<int>(samples.size());
  stream.render(samples.data(), frames, kit::sample_time_ns(0, frames) + kit::SpeakerStream::kMarginNs);
  kit::reset();
}

}  // namespace fuzz
