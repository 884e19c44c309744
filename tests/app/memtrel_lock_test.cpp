// SPDX-License-Identifier: GPL-3.0-or-later
// Commands that read, change and save one file at the same time: each holds
// the file from its read to its save, so no change is lost and none is
// reported saved that is not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/radio_document.h"
#include "platform/posix/posix_file_locks.h"
#include "tests/app/memtrel_run.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;

// Starts memtrel with args, its output thrown away; returns its process id.
pid_t Start(const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv = {const_cast<char*>(MEMTREL_CLI_PATH)};
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(MEMTREL_CLI_PATH, argv.data());
    ::_exit(127);
  }
  return child;
}

int Finish(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RadioDocument ReadDocument(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  RadioDocument doc;
  EXPECT_EQ(bytes.size(), doc.bytes.size());
  std::copy_n(bytes.begin(), std::min(bytes.size(), doc.bytes.size()),
              doc.bytes.begin());
  return doc;
}

class MemtrelLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing::RunMemtrel(MEMTREL_CLI_PATH, folder_, {"new", file_})
                  .status,
              0);
    // Channel 1 stays programmed, as the channel list's rule wants.
    ASSERT_EQ(testing::RunMemtrel(MEMTREL_CLI_PATH, folder_,
                                  {"edit", file_, "1", "--rx", "146.94"})
                  .status,
              0);
  }

  ScratchFolder folder_;
  const std::string file_ = folder_.File("radio.rdf");
};

// Two edits of different channels started together, again and again: both
// say they saved, and both channels are in the file.
TEST_F(MemtrelLockTest, TwoEditsAtOnceBothLand) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const pid_t first = Start({"edit", file_, "5", "--rx", "146.52"});
    const pid_t second = Start({"edit", file_, "6", "--rx", "147.00"});
    EXPECT_EQ(Finish(first), 0);
    EXPECT_EQ(Finish(second), 0);
    const RadioDocument doc = ReadDocument(file_);
    EXPECT_TRUE(IsChannelProgrammed(doc, 5));
    EXPECT_TRUE(IsChannelProgrammed(doc, 6));
    for (const char* clear : {"5", "6"}) {
      ASSERT_EQ(Finish(Start({"clear", file_, clear})), 0);
    }
  }
}

// A file another program holds for longer than a command waits is refused
// with a word, under any of its names, and left as it was.
TEST_F(MemtrelLockTest, AFileHeldElsewhereIsRefusedAsInUse) {
  const std::string link = folder_.File("link.rdf");
  ASSERT_EQ(::symlink(file_.c_str(), link.c_str()), 0);
  const std::vector<std::uint8_t> before = ReadBytes(file_);
  posix::PosixFileLocks locks;
  std::unique_ptr<platform::FileLock> held;
  ASSERT_EQ(locks.Lock(file_, std::chrono::milliseconds(0), held),
            platform::LockResult::kLocked);
  const testing::MemtrelOutcome run = testing::RunMemtrel(
      MEMTREL_CLI_PATH, folder_, {"edit", link, "5", "--rx", "146.52"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "memtrel edit: " + link + " is in use by another program\n");
  EXPECT_EQ(ReadBytes(file_), before);

  // A command that only reads the file does not wait for it.
  EXPECT_EQ(testing::RunMemtrel(MEMTREL_CLI_PATH, folder_, {"info", file_})
                .status,
            0);
}

}  // namespace
}  // namespace memtrel
