// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace memtrel::posix {

namespace {

class HeldLock : public platform::FileLock {
 public:
  explicit HeldLock(int fd) : fd_(fd) {}
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() override {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
  }

 private:
  int fd_;
};

// How often a held lock is tried again.
constexpr std::chrono::milliseconds kRetry{20};

}  // namespace

platform::LockResult PosixFileLocks::Lock(
    const std::string& path, std::chrono::milliseconds patience,
    std::unique_ptr<platform::FileLock>& lock) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Read access is enough for flock; O_NONBLOCK so that a FIFO does not
    // wait for a writer here.
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat locked {};
    if (fd < 0 || ::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      // Nothing to lock: no file yet, or none that can be read or saved; the
      // command's own read or save says so.
      if (fd >= 0) ::close(fd);
      lock = std::make_unique<HeldLock>(-1);
      return platform::LockResult::kLocked;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK) {
        // A file system without locks: go on unlocked, as before.
        ::close(fd);
        lock = std::make_unique<HeldLock>(-1);
        return platform::LockResult::kLocked;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::close(fd);
        return platform::LockResult::kInUse;
      }
      std::this_thread::sleep_for(kRetry);
    }
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == locked.st_dev &&
        now.st_ino == locked.st_ino) {
      lock = std::make_unique<HeldLock>(fd);
      return platform::LockResult::kLocked;
    }
    // The file was replaced while this waited: lock the new one.
    ::close(fd);
  }
}

}  // namespace memtrel::posix

namespace memtrel::platform {

FileLocks& SystemFileLocks() {
  static posix::PosixFileLocks locks;
  return locks;
}

}  // namespace memtrel::platform
