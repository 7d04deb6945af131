// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/table_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/clock.h"
#include "kit/owned_link.h"

namespace table_file {

namespace {

// Another copy holds the lock only while it saves, a few milliseconds. One
// that holds it for half a second is stuck, or is a reader holding a shared
// lock for as long as it likes, and the save goes ahead without.
constexpr int kLockTries = 50;
constexpr long kLockPauseNs = 10'000'000;
// A copy that waited for the lock finds the file replaced by the copy before
// it, and opens the new one.
constexpr int kReopenTries = 20;
// Names of new files already taken, by another copy or planted, are passed
// over.
constexpr int kNameTries = 100;
// A save takes milliseconds; a new file this old was left by a copy that
// was killed while it saved.
constexpr time_t kLeftoverSeconds = 60;

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Found read_from(int fd, std::string* bytes) {
  bytes->clear();
  std::array<char, 4096> buffer;
  off_t at = 0;
  while (bytes->size() < kMaxBytes) {
    const size_t wanted = std::min(buffer.size(), kMaxBytes - bytes->size());
    const ssize_t n = pread(fd, buffer.data(), wanted, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Found::unreadable;
    if (n == 0) break;
    bytes->append(buffer.data(), static_cast<size_t>(n));
    at += n;
  }
  return Found::contents;
}

bool write_all(int fd, const std::string& bytes, off_t at) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Where the file system has no locks, the save goes ahead as it would alone.
// So it does once the player asked the game to end: the score just entered
// is saved before the game ends. Answers whether the lock is held.
bool wait_for_lock(int fd) {
  const timespec pause = {0, kLockPauseNs};
  for (int tries = 0; tries < kLockTries && !kit::quit_requested(); ++tries) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    nanosleep(&pause, nullptr);
  }
  return false;
}

std::string base_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string new_file_name(const std::string& target, pid_t pid, int n) {
  return target + "." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

bool all_digits(const std::string& s) {
  return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process whose id a new file's name holds, or 0 when `name` is not the
// name of one of the table's new files.
pid_t writer_of(const std::string& name, const std::string& table) {
  const std::string tail = ".tmp";
  if (name.size() <= table.size() + 1 + tail.size() || name.compare(0, table.size() + 1, table + ".") != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return 0;
  }
  const std::string middle = name.substr(table.size() + 1, name.size() - table.size() - 1 - tail.size());
  const size_t dash = middle.find('-');
  if (dash == std::string::npos || !all_digits(middle.substr(0, dash)) || !all_digits(middle.substr(dash + 1))) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
}

// A copy killed while it saved leaves its new file behind, and every such
// kill would add one. The caller holds the table's lock, so no other copy
// is writing one now; still only our own regular files are removed, of
// copies that are gone, long after they were written.
void remove_leftovers(const std::string& target) {
  DIR* folder = opendir(folder_of(target).c_str());
  if (folder == nullptr) return;
  const std::string table = base_of(target);
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(folder)) {
    const pid_t writer = writer_of(entry->d_name, table);
    if (writer <= 0 || writer == getpid()) continue;
    struct stat st;
    if (fstatat(dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid() || now - st.st_mtime < kLeftoverSeconds) {
      continue;
    }
    if (kill(writer, 0) != 0 && errno == ESRCH) unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The rename is only on disk once the folder is.
void sync_folder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool refused_by_folder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

Found read(const char* path, std::string* bytes) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Found::missing : Found::unreadable;
  struct stat st;
  Found found = Found::unreadable;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) found = read_from(fd, bytes);
  close(fd);
  return found;
}

Writer::Writer(const char* path) : target_(kit::follow_owned_links(path)) {
  for (int tries = 0; tries < kReopenTries; ++tries) {
    fd_ = open(target_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      state_ = errno == ENOENT ? State::missing : State::refused;
      if (errno != ENOENT) failed(errno);
      return;
    }
    struct stat opened;
    if (fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      why_ = "it is not a regular file";
      break;
    }
    locked_ = wait_for_lock(fd_);
    struct stat now;
    if (stat(target_.c_str(), &now) == 0 && same_file(now, opened)) {
      state_ = State::ready;
      mode_ = opened.st_mode & 0777;
      owner_ = opened.st_uid;
      group_ = opened.st_gid;
      links_ = opened.st_nlink;
      return;
    }
    close(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (why_.empty()) why_ = "it kept being replaced while it was opened";
  state_ = State::refused;
}

Writer::~Writer() {
  if (fd_ >= 0) close(fd_);
}

Found Writer::contents(std::string* bytes) const {
  if (state_ != State::ready) return Found::unreadable;
  return read_from(fd_, bytes);
}

Writer::Saved Writer::replace(const std::string& bytes) {
  if (state_ == State::refused) return Saved::failed;
  if (state_ == State::ready && locked_) remove_leftovers(target_);
  // A file of another user's, such as a table shared by a group, is never
  // replaced by one of ours: it keeps its owner. Nor is a file with more
  // than one name: the new file would take the place of this name only, and
  // the others would keep the old table.
  if (state_ == State::ready && (owner_ != geteuid() || links_ > 1)) {
    return replace_in_place(bytes) ? Saved::done : Saved::failed;
  }
  switch (write_new_file(bytes)) {
    case Outcome::written: return Saved::done;
    case Outcome::preempted: return Saved::preempted;
    case Outcome::inPlace:
      if (state_ == State::ready) return replace_in_place(bytes) ? Saved::done : Saved::failed;
      return Saved::failed;
    default: return Saved::failed;
  }
}

bool Writer::failed(int error) {
  why_ = std::strerror(error);
  return false;
}

// Another copy that saved without the lock, or a player who removed the
// table, may have put another file or none in its place since it was
// opened; a rename would then drop whatever that file holds.
bool Writer::still_the_opened_file() const {
  struct stat opened;
  struct stat now;
  return fstat(fd_, &opened) == 0 && stat(target_.c_str(), &now) == 0 && same_file(now, opened);
}

// A new table appears under its name whole, linked there only if no other
// copy made one first; a replacement is renamed over the old one.
Writer::Outcome Writer::put_in_place(const std::string& temp) {
  if (state_ == State::missing) {
    if (link(temp.c_str(), target_.c_str()) == 0) {
      unlink(temp.c_str());
      return Outcome::written;
    }
    if (errno == EEXIST) return Outcome::preempted;
    // A file system without hard links (the browser's, say, answers EMLINK):
    // the rename is the next best thing.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
      failed(errno);
      return Outcome::failed;
    }
  } else if (!still_the_opened_file()) {
    return Outcome::preempted;
  }
  if (std::rename(temp.c_str(), target_.c_str()) == 0) return Outcome::written;
  failed(errno);
  return Outcome::failed;
}

// The new file is written beside the old one and put in its place, so that
// a failed or interrupted save never leaves a half-written table. It is made
// under a name no other file has, never through a link.
Writer::Outcome Writer::write_new_file(const std::string& bytes) {
  const bool replacing = state_ == State::ready;
  std::string temp;
  int fd = -1;
  for (int n = 0; n < kNameTries && fd < 0; ++n) {
    temp = new_file_name(target_, getpid(), n);
    // A new table gets the mode a new file gets; a replacement the old one's,
    // whatever the umask.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) {
      const int error = errno;
      failed(error);
      return refused_by_folder(error) ? Outcome::inPlace : Outcome::failed;
    }
  }
  if (fd < 0) {
    failed(EEXIST);
    return Outcome::failed;
  }
  Outcome outcome = Outcome::failed;
  if (replacing && group_ != getegid() && fchown(fd, static_cast<uid_t>(-1), group_) != 0) {
    // Our file would take the table from its group.
    outcome = Outcome::inPlace;
  } else if ((!replacing || fchmod(fd, mode_) == 0) && write_all(fd, bytes, 0) && fsync(fd) == 0) {
    outcome = Outcome::written;
  } else {
    failed(errno);
  }
  if (close(fd) != 0 && outcome == Outcome::written) {
    failed(errno);
    outcome = Outcome::failed;
  }
  if (outcome == Outcome::written) outcome = put_in_place(temp);
  if (outcome == Outcome::written) {
    sync_folder(folder_of(target_));
    return outcome;
  }
  unlink(temp.c_str());
  return outcome;
}

bool Writer::replace_in_place(const std::string& bytes) {
  if (write_all(fd_, bytes, 0) && ftruncate(fd_, static_cast<off_t>(bytes.size())) == 0 && fsync(fd_) == 0) {
    return true;
  }
  return failed(errno);
}

}  // namespace table_file
