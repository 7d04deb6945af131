// SPDX-License-Identifier: GPL-2.0-or-later
#include "kit/wav.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "kit/synth.h"

namespace kit {
namespace {

constexpr uint32_t kHeaderBytes = 44;
// The RIFF size field counts everything after itself in 32 bits.
constexpr uint32_t kMaxDataBytes = (0xFFFFFFFFu - (kHeaderBytes - 8)) & ~1u;

// The file that settle_open_wav() completes, and how much data it holds on
// disk; -1 when none is open.
std::atomic<int> settle_fd{-1};
std::atomic<uint32_t> settle_bytes{0};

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

// Every byte, through interruptions and partial writes: at `offset`, or
// after what was written before when it is negative. The error number of a
// failure, or 0.
int write_all(int fd, const uint8_t* bytes, size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t n = offset < 0 ? ::write(fd, bytes, count) : ::pwrite(fd, bytes, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    bytes += n;
    count -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return 0;
}

bool all_silent(const int16_t* samples, size_t count) {
  return std::all_of(samples, samples + count, [](int16_t v) { return v == 0; });
}

}  // namespace

bool WavWriter::open(const char* path) {
  close();
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  path_ = path;
  error_.clear();
  data_bytes_ = 0;
  struct stat st;
  seekable_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  const auto h = header(0);
  if (const int e = write_all(fd_, h.data(), h.size(), -1)) fail(e);
  settle_bytes = 0;
  settle_fd = fd_;
  return true;
}

void WavWriter::fail(int error) {
  if (error_.empty()) error_ = path_ + ": cannot write the WAV file (" + std::strerror(error) + ")";
}

// Written without a buffer of the C library's, so that what is counted has
// reached the file when a signal ends the program at once. Silence is
// passed over where the file can seek, leaving a hole that reads as zeros:
// hours of a run waiting headless cost next to no time and no disk.
void WavWriter::write(const int16_t* samples, size_t count) {
  if (fd_ < 0 || !error_.empty()) return;
  const size_t room = (kMaxDataBytes - data_bytes_) / 2;
  count = std::min(count, room);
  std::array<uint8_t, 8192> bytes;
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, bytes.size() / 2);
    if (seekable_ && all_silent(samples + done, n)) {
      if (::lseek(fd_, static_cast<off_t>(2 * n), SEEK_CUR) < 0) {
        fail(errno);
        return;
      }
    } else {
      for (size_t i = 0; i < n; ++i) put16(&bytes[2 * i], static_cast<uint16_t>(samples[done + i]));
      if (const int e = write_all(fd_, bytes.data(), 2 * n, -1)) {
        fail(e);
        return;
      }
    }
    data_bytes_ += static_cast<uint32_t>(2 * n);
    if (settle_fd == fd_) settle_bytes = data_bytes_;
    done += n;
  }
}

bool WavWriter::close() {
  if (fd_ < 0) return error_.empty();
  if (settle_fd == fd_) settle_fd = -1;
  if (error_.empty()) {
    // Silence at the end is still a hole past the file's end.
    if (seekable_ && ::ftruncate(fd_, static_cast<off_t>(kHeaderBytes + data_bytes_)) != 0) fail(errno);
    const auto h = header(data_bytes_);
    if (error_.empty()) {
      if (const int e = write_all(fd_, h.data(), h.size(), 0)) fail(e);
    }
  }
  if (::close(fd_) != 0 && errno != EINTR) fail(errno);
  fd_ = -1;
  return error_.empty();
}

// A write the signal cut short may have put part of a block in the file
// uncounted, so the file's own end says what it holds. Where the file
// is no regular file, no header can be written anyway.
void settle_open_wav() {
  const int fd = settle_fd.load();
  if (fd < 0) return;
  uint32_t bytes = settle_bytes.load();
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end >= static_cast<off_t>(kHeaderBytes)) {
    bytes = static_cast<uint32_t>(std::min<off_t>(end - kHeaderBytes, kMaxDataBytes)) & ~1u;
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(kHeaderBytes + bytes));
  }
  const auto h = header(bytes);
  write_all(fd, h.data(), h.size(), 0);
}

}  // namespace kit
