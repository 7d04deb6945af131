// SPDX-License-Identifier: GPL-2.0-or-later
// A 16-bit mono WAV file at the synthesizer's rate, written as its samples
// come, so that hours of sound need no more memory than a few.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { close(); }

  // Creates the file (replacing one of that name); false when it cannot.
  bool open(const char* path);
  bool is_open() const { return fd_ >= 0; }
  // Appends samples; beyond the 4 GB a WAV file can describe they are
  // dropped. After a failed write nothing more is written.
  void write(const int16_t* samples, size_t count);
  // Writes the sizes into the header and closes the file; true when every
  // byte reached it. Nothing, and true, when it is not open.
  bool close();
  // What went wrong with the file last opened, "PATH: cannot write the WAV
  // file (REASON)"; empty while nothing did.
  const std::string& error() const { return error_; }

 private:
  void fail(int error);

  int fd_ = -1;
  std::string path_;
  std::string error_;
  uint32_t data_bytes_ = 0;
  // A regular file, which can hold holes.
  bool seekable_ = false;
};

// For a signal handler that ends the program at once: writes the sizes of
// what the file holds into the header of the WAV file opened last, if it is
// still open, so that the header always matches the file. Only
// async-signal-safe calls.
void settle_open_wav();

}  // namespace kit
