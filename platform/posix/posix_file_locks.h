// SPDX-License-Identifier: GPL-3.0-or-later
// File locks as advisory flock() locks on the file itself.
#ifndef MEMTREL_PLATFORM_POSIX_POSIX_FILE_LOCKS_H_
#define MEMTREL_PLATFORM_POSIX_POSIX_FILE_LOCKS_H_

#include "platform/file_lock.h"

namespace memtrel::posix {

// Every program that changes a file takes the lock on the file it opens by
// the name. A save that replaces the file by a rename leaves the waiting
// programs locking the replaced file: each checks, once it holds a lock,
// that the name still leads to the file it locked, and else locks again.
class PosixFileLocks : public platform::FileLocks {
 public:
  platform::LockResult Lock(const std::string& path,
                            std::chrono::milliseconds patience,
                            std::unique_ptr<platform::FileLock>& lock) override;
};

}  // namespace memtrel::posix

#endif  // MEMTREL_PLATFORM_POSIX_POSIX_FILE_LOCKS_H_
