#include "kit/wav.h"

#include <algorithm>
#include <array>

#include "kit/synth.h"

namespace kit {
namespace {

constexpr uint32_t kHeaderBytes = 44;
// The RIFF size field counts everything after itself in 32 bits.
constexpr uint32_t kMaxDataBytes = (0xFFFFFFFFu - (kHeaderBytes - 8)) & ~1u;

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
  put16(p, static_cast<uint16_t>(v));
  put16(p + 2, static_cast<uint16_t>(v >> 16));
}

std::array<uint8_t, kHeaderBytes> header(uint32_t data_bytes) {
  std::array<uint8_t, kHeaderBytes> h{};
  std::copy_n("RIFF", 4, h.begin());
  put32(&h[4], kHeaderBytes - 8 + data_bytes);
  std::copy_n("WAVEfmt ", 8, h.begin() + 8);
  put32(&h[16], 16);
  put16(&h[20], 1);  // PCM
  put16(&h[22], 1);  // mono
  put32(&h[24], kSampleRate);
  put32(&h[28], kSampleRate * 2);
  put16(&h[32], 2);
  put16(&h[34], 16);
  std::copy_n("data", 4, h.begin() + 36);
  put32(&h[40], data_bytes);
  return h;
}

}  // namespace

bool WavWriter::open(const char* path) {
  close();
  file_ = std::fopen(path, "wb");
  if (file_ == nullptr) return false;
  data_bytes_ = 0;
  const auto h = header(0);
  std::fwrite(h.data(), 1, h.size(), file_);
  return true;
}

void WavWriter::write(const int16_t* samples, size_t count) {
  if (file_ == nullptr) return;
  const size_t room = (kMaxDataBytes - data_bytes_) / 2;
  count = std::min(count, room);
  std::array<uint8_t, 1024> bytes;
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, bytes.size() / 2);
    for (size_t i = 0; i < n; ++i) put16(&bytes[2 * i], static_cast<uint16_t>(samples[done + i]));
    std::fwrite(bytes.data(), 1, 2 * n, file_);
    done += n;
  }
  data_bytes_ += static_cast<uint32_t>(2 * count);
}

void WavWriter::close() {
  if (file_ == nullptr) return;
  const auto h = header(data_bytes_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h.data(), 1, h.size(), file_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace kit
