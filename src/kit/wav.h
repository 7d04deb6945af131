// A 16-bit mono WAV file at the synthesizer's rate, written as its samples
// come, so that hours of sound need no more memory than a few.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kit {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { close(); }

  // Creates the file (replacing one of that name); false when it cannot.
  bool open(const char* path);
  bool is_open() const { return file_ != nullptr; }
  // Appends samples; beyond the 4 GB a WAV file can describe they are
  // dropped.
  void write(const int16_t* samples, size_t count);
  // Writes the sizes into the header and closes the file; nothing when it
  // is not open.
  void close();

 private:
  std::FILE* file_ = nullptr;
  uint32_t data_bytes_ = 0;
};

}  // namespace kit
