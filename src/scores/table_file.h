// SPDX-License-Identifier: GPL-2.0-or-later
// The file that holds the high-score table, read and written so that no
// setup of the file or its folder loses what it holds: a link of the
// player's or root's is followed to the file it names, a file that cannot be
// written is left alone, and two copies of the game saving at once take
// turns.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace table_file {

// Ten lines of at most 79 characters need a few kilobytes; a longer file is
// damaged, and what lies past this is never read.
constexpr size_t kMaxBytes = 64 * 1024;

enum class Found { contents, missing, unreadable };

// Reads the file at `path`, following links. Anything but a regular file
// (a folder, a FIFO, a device) is unreadable, and reading never waits.
Found read(const char* path, std::string* bytes);

// The file opened for writing and locked against other copies of the game
// from construction to destruction, so that what is read under the lock is
// what the replacement goes over. A missing file is made whole under its
// name in one step, so that a copy that finds it there always finds a table.
class Writer {
 public:
  enum class State {
    ready,    // the file exists and can be written
    missing,  // there is no file: a new one can be made
    refused,  // the file cannot be written, or is not a regular file
  };
  enum class Saved {
    done,
    failed,
    // Another copy made or replaced the file since it was opened: what it
    // holds now is to be read again, under a new Writer, before saving.
    preempted,
  };

  explicit Writer(const char* path);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  State state() const { return state_; }
  // What the file holds now; only a ready file can be read.
  Found contents(std::string* bytes) const;
  // Puts the bytes in the file: through a new file renamed over it where
  // the folder allows that, in place where it does not. A refused file is
  // never touched.
  Saved replace(const std::string& bytes);
  // Why the file was refused or the bytes did not reach it.
  const std::string& why() const { return why_; }

 private:
  enum class Outcome { written, failed, inPlace, preempted };
  Outcome write_new_file(const std::string& bytes);
  bool replace_in_place(const std::string& bytes);
  Outcome put_in_place(const std::string& temp);
  bool still_the_opened_file() const;
  bool failed(int error);

  std::string target_;  // the file itself, links followed
  State state_ = State::refused;
  std::string why_;
  int fd_ = -1;
  bool locked_ = false;
  // Of the file as it was opened, for the one that replaces it.
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  nlink_t links_ = 1;
};

}  // namespace table_file
