// SPDX-License-Identifier: GPL-3.0-or-later
// The lock a program holds on a file for as long as it reads, changes and
// saves it, so that two programs changing one file at once cannot each save
// over the other's change.
#ifndef MEMTREL_PLATFORM_FILE_LOCK_H_
#define MEMTREL_PLATFORM_FILE_LOCK_H_

#include <chrono>
#include <memory>
#include <string>

namespace memtrel::platform {

// A held lock; destroying it releases the file.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

enum class LockResult {
  kLocked,  // held; also when there is no file to lock yet
  kInUse,   // another program held it for all of the wait
};

class FileLocks {
 public:
  virtual ~FileLocks() = default;
  // Locks the file at path (through a symbolic link, its target; under any
  // of its hard-link names, the one file), waiting up to patience while
  // another program holds it. The lock is fastened to the file, and stays
  // with it when a save replaces the file by a new one under the same name.
  // On kLocked, lock holds it until it is destroyed.
  virtual LockResult Lock(const std::string& path,
                          std::chrono::milliseconds patience,
                          std::unique_ptr<FileLock>& lock) = 0;
};

// The operating system's file locks, as every program of this system takes
// them (platform/posix/).
FileLocks& SystemFileLocks();

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_FILE_LOCK_H_
