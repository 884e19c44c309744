// SPDX-License-Identifier: GPL-3.0-or-later
// The lock a command holds on a file from its read to its save, on real files:
// flock locks belong to each open of a file, so two locks taken in one test
// process meet as two programs' would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/file_save.h"
#include "platform/posix/posix_file_locks.h"
#include "test_support.h"

namespace memtrel {
namespace {

namespace fs = std::filesystem;
using platform::FileLock;
using platform::LockResult;
using std::chrono::milliseconds;

class FileLockTest : public ::testing::Test {
 protected:
  LockResult TryLock(const std::string& path,
                     std::unique_ptr<FileLock>& lock) {
    return locks_.Lock(path, milliseconds(0), lock);
  }

  testing::ScratchFolder folder_;
  posix::PosixFileLocks locks_;
};

TEST_F(FileLockTest, EveryNameOfTheFileMeetsTheSameLock) {
  const std::string path = folder_.File("radio.rdf");
  testing::WriteBytes(path, {1, 2, 3});
  fs::create_hard_link(path, folder_.File("hard.rdf"));
  fs::create_symlink(path, folder_.File("soft.rdf"));

  std::unique_ptr<FileLock> held;
  ASSERT_EQ(TryLock(path, held), LockResult::kLocked);
  for (const char* name : {"radio.rdf", "hard.rdf", "soft.rdf"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<FileLock> second;
    EXPECT_EQ(TryLock(folder_.File(name), second), LockResult::kInUse);
  }
  held.reset();
  std::unique_ptr<FileLock> again;
  EXPECT_EQ(TryLock(folder_.File("hard.rdf"), again), LockResult::kLocked);
}

TEST_F(FileLockTest, TheSecondWaitsForTheFirstWithinItsPatience) {
  const std::string path = folder_.File("radio.rdf");
  testing::WriteBytes(path, {1});
  std::unique_ptr<FileLock> held;
  ASSERT_EQ(TryLock(path, held), LockResult::kLocked);
  std::thread release([&held] {
    std::this_thread::sleep_for(milliseconds(100));
    held.reset();
  });
  std::unique_ptr<FileLock> waiting;
  EXPECT_EQ(locks_.Lock(path, milliseconds(10000), waiting),
            LockResult::kLocked);
  release.join();
}

// A save replaces the file by a new one under its name while a second
// program waits on the old one: the waiter must end up holding the file the
// name now leads to, or a third program would find that one free.
TEST_F(FileLockTest, AWaiterLocksTheFileThatReplacedTheOneItWaitedOn) {
  const std::string path = folder_.File("radio.rdf");
  testing::WriteBytes(path, {1});
  std::unique_ptr<FileLock> first;
  ASSERT_EQ(TryLock(path, first), LockResult::kLocked);

  std::unique_ptr<FileLock> second;
  LockResult second_result = LockResult::kInUse;
  std::thread waiter([&] {
    second_result = locks_.Lock(path, milliseconds(10000), second);
  });
  ASSERT_EQ(platform::SaveFile(path, "new"), platform::SaveResult::kSaved);
  first.reset();
  waiter.join();
  ASSERT_EQ(second_result, LockResult::kLocked);

  std::unique_ptr<FileLock> third;
  EXPECT_EQ(TryLock(path, third), LockResult::kInUse);
}

TEST_F(FileLockTest, WhatCannotBeLockedIsLeftToTheCommandsOwnRead) {
  const std::string sub = folder_.File("sub");
  fs::create_directory(sub);
  for (const std::string& path : {folder_.File("missing.rdf"), sub}) {
    SCOPED_TRACE(path);
    std::unique_ptr<FileLock> lock;
    EXPECT_EQ(TryLock(path, lock), LockResult::kLocked);
    EXPECT_NE(lock, nullptr);
  }
}

}  // namespace
}  // namespace memtrel
