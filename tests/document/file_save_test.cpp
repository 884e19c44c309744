// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program saves a file, and the refusal to read what is not
// a regular file, on real files in a scratch folder.
#include "platform/file_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/document_file.h"
#include "test_support.h"
#include "tests/fakes/run_as_user.h"

namespace memtrel {
namespace {

namespace fs = std::filesystem;
using platform::SaveFile;
using platform::SaveResult;
using testing::ReadBytes;
using testing::ScratchFolder;

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

void Put(const std::string& path, const std::string& text) {
  testing::WriteBytes(path, {text.begin(), text.end()});
}

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

class FileSaveTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return folder_.File(name); }
  ScratchFolder folder_;
};

TEST_F(FileSaveTest, PlainFileIsReplacedByANewOneAndNothingIsLeftBeside) {
  const std::string path = File("a.rdf");
  Put(path, "old contents");
  const ino_t old_inode = StatOf(path).st_ino;
  ASSERT_EQ(SaveFile(path, "new"), SaveResult::kSaved);
  EXPECT_EQ(ReadText(path), "new");
  // Replaced, not rewritten: a reader of the old file never sees a mix.
  EXPECT_NE(StatOf(path).st_ino, old_inode);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"a.rdf"});
}

// Where replacing would change what the user has, the same file is written.
TEST_F(FileSaveTest, LinksAreKeptAndTheirFileIsSaved) {
  const std::string real = File("real.rdf");
  const std::string soft = File("soft.rdf");
  const std::string hard = File("hard.rdf");
  Put(real, "old");
  fs::create_symlink(real, soft);
  fs::create_hard_link(real, hard);

  ASSERT_EQ(SaveFile(soft, "through the link"), SaveResult::kSaved);
  EXPECT_TRUE(fs::is_symlink(soft));
  EXPECT_EQ(ReadText(hard), "through the link");  // still one file

  ASSERT_EQ(SaveFile(hard, "through the hard link"), SaveResult::kSaved);
  EXPECT_EQ(ReadText(real), "through the hard link");
  EXPECT_EQ(StatOf(real).st_nlink, 2u);
  EXPECT_EQ(folder_.Names().size(), 3u);
}

TEST_F(FileSaveTest, DanglingLinkCreatesItsTargetAndALoopIsRefused) {
  const std::string link = File("link.rdf");
  const std::string target = File("made.rdf");
  fs::create_symlink("made.rdf", link);  // relative, as users make them
  ASSERT_EQ(SaveFile(link, "new file"), SaveResult::kSaved);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(target), "new file");

  const std::string loop_a = File("loop_a");
  const std::string loop_b = File("loop_b");
  fs::create_symlink(loop_b, loop_a);
  fs::create_symlink(loop_a, loop_b);
  EXPECT_EQ(SaveFile(loop_a, "x"), SaveResult::kCannotCreate);
  EXPECT_TRUE(fs::is_symlink(loop_a));
  EXPECT_TRUE(fs::is_symlink(loop_b));
}

TEST_F(FileSaveTest, DeviceIsWrittenAndAFolderIsNot) {
  EXPECT_EQ(SaveFile("/dev/null", "discarded"), SaveResult::kSaved);
  const std::string sub = File("sub");
  fs::create_directory(sub);
  EXPECT_EQ(SaveFile(sub, "x"), SaveResult::kCannotCreate);
  EXPECT_TRUE(fs::is_directory(sub));
}

TEST_F(FileSaveTest, ReplacingKeepsOwnerGroupAndMode) {
  const std::string path = File("theirs.rdf");
  Put(path, "old");
  ::chmod(path.c_str(), 0640);
  if (::geteuid() == 0) {
    // Saved by root over another user's file: still theirs afterwards.
    ASSERT_EQ(
        ::chown(path.c_str(), fakes::kUnprivilegedUid, fakes::kUnprivilegedGid),
        0);
  }
  const struct stat before = StatOf(path);
  ASSERT_EQ(SaveFile(path, "new"), SaveResult::kSaved);
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadText(path), "new");
}

TEST_F(FileSaveTest, LongestFileNamesCanBeSaved) {
  for (std::size_t length : {240u, 241u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".rdf";
    const std::string path = File(name);
    ASSERT_EQ(SaveFile(path, "first"), SaveResult::kSaved);
    ASSERT_EQ(SaveFile(path, "second"), SaveResult::kSaved);
    EXPECT_EQ(ReadText(path), "second");
    fs::remove(path);
  }
  EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(FileSaveTest, TemporariesOfASaveThatDiedAreRemovedByTheNextSave) {
  // A process that has ended: its pid no longer runs.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);

  const std::string path = File("radio.rdf");
  Put(path, "old");
  const std::string dead = platform::SaveTemporaryName("radio.rdf", gone);
  const std::string alive = platform::SaveTemporaryName("radio.rdf", 1);
  const std::string other = platform::SaveTemporaryName("other.rdf", gone);
  for (const std::string& name : {dead, alive, other}) Put(File(name), "half");

  ASSERT_EQ(SaveFile(path, "new"), SaveResult::kSaved);
  std::vector<std::string> names = folder_.Names();
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {alive, other, "radio.rdf"};
  std::sort(expected.begin(), expected.end());
  // A running writer's temporary and another file's are not touched.
  EXPECT_EQ(names, expected);
}

TEST_F(FileSaveTest, AFileThatIsNotRegularIsRefusedForReadingAtOnce) {
  const std::string fifo = File("pipe.rdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string sub = File("folder.rdf");
  fs::create_directory(sub);
  for (const std::string& path : {fifo, sub, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    // Without the check, the FIFO would wait here for a writer forever.
    EXPECT_EQ(platform::OpenRegularFileForReading(path), -1);

    RadioDocument destination;
    const auto error = ReadRadioDataFile(destination, path, RadioModel::kFt11);
    ASSERT_TRUE(error);
    // The system's reason follows on a line of its own.
    EXPECT_TRUE(DataFileErrorMessage(*error).starts_with("Cannot open file:\n" +
                                                         path + "\n"))
        << DataFileErrorMessage(*error);
  }
}

// The step at which KillSaveAt's writer kills itself.
platform::SaveStep kill_step = platform::SaveStep::kReplaced;

void KillAtStep(platform::SaveStep step) {
  if (step == kill_step) ::raise(SIGKILL);
}

// Saves text over path in a child process that is killed at step, as a kill
// from outside would land there; false when the save never reached it.
bool KillSaveAt(const std::string& path, const std::string& text,
                platform::SaveStep step) {
  kill_step = step;
  const pid_t writer = ::fork();
  if (writer == 0) {
    platform::SetSaveStepHook(KillAtStep);
    SaveFile(path, text);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(writer, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Every moment a save can be killed at, on a plain file (replaced by a
// rename) and on a file with a second hard link (rewritten in place): each
// name holds the old or the new document whole once the file has been read
// back through RecoverInterruptedSave, and the next save leaves nothing
// beside the file. The new document is shorter than the old, so a file cut
// to the new length too early, or never, shows too.
TEST_F(FileSaveTest, ASaveKilledAtAnyStepLeavesTheOldOrTheNewDocument) {
  using platform::Recovery;
  using platform::SaveStep;
  const std::string old_text(6000, 'o');
  const std::string new_text(5000, 'n');
  struct Case {
    bool hard_link;
    SaveStep step;
    bool now_new;        // what the file holds right after the kill
    bool broken_before;  // a mix until recovered
    Recovery recovery;
  };
  const Case cases[] = {
      {false, SaveStep::kTemporaryHalfWritten, false, false,
       Recovery::kNothing},
      {false, SaveStep::kTemporaryWritten, false, false, Recovery::kNothing},
      {false, SaveStep::kReplaced, true, false, Recovery::kNothing},
      {true, SaveStep::kTemporaryHalfWritten, false, false, Recovery::kNothing},
      {true, SaveStep::kTemporaryWritten, false, false, Recovery::kNothing},
      // The complete copy is there: from here on the save is completed.
      {true, SaveStep::kCopyReady, false, false, Recovery::kRestored},
      {true, SaveStep::kFileHalfWritten, false, true, Recovery::kRestored},
      {true, SaveStep::kFileWritten, true, false, Recovery::kRestored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hard link " << c.hard_link
                                      << ", step " << static_cast<int>(c.step));
    const std::string path = File("radio.rdf");
    const std::string other = File("other name.rdf");
    Put(path, old_text);
    if (c.hard_link) fs::create_hard_link(path, other);

    ASSERT_TRUE(KillSaveAt(path, new_text, c.step));
    const std::string now = ReadText(path);
    if (c.broken_before) {
      EXPECT_NE(now, old_text);
      EXPECT_NE(now, new_text);
    } else {
      EXPECT_EQ(now, c.now_new ? new_text : old_text);
    }

    EXPECT_EQ(platform::RecoverInterruptedSave(path), c.recovery);
    const std::string& expected =
        c.now_new || c.recovery == Recovery::kRestored ? new_text : old_text;
    EXPECT_EQ(ReadText(path), expected);
    if (c.hard_link) {
      EXPECT_EQ(ReadText(other), expected);
      EXPECT_EQ(StatOf(path).st_nlink, 2u);
    }

    ASSERT_EQ(SaveFile(path, "done"), SaveResult::kSaved);
    EXPECT_EQ(ReadText(path), "done");
    EXPECT_EQ(folder_.Names().size(), c.hard_link ? 2u : 1u);
    fs::remove(path);
    fs::remove(other);
  }
}

// The next save of a file whose in-place save was killed completes it
// first and says so; reading it as a radio data file completes it too.
TEST_F(FileSaveTest, AFileLeftHalfWrittenIsCompletedByTheNextSaveOrRead) {
  const std::string path = File("radio.rdf");
  const std::string other = File("link.rdf");
  RadioDocument old_doc;
  BlankDocument(old_doc, RadioModel::kFt11);
  RadioDocument new_doc = old_doc;
  std::fill(new_doc.data() + kHeaderSize, new_doc.data() + kDocumentSize, 0x5A);
  const auto text_of = [](const RadioDocument& doc) {
    return std::string(reinterpret_cast<const char*>(doc.data()),
                       kDocumentSize);
  };
  Put(path, text_of(old_doc));
  fs::create_hard_link(path, other);

  ASSERT_TRUE(
      KillSaveAt(path, text_of(new_doc), platform::SaveStep::kFileHalfWritten));
  platform::SaveDetails details;
  ASSERT_EQ(SaveFile(path, text_of(new_doc), &details), SaveResult::kSaved);
  EXPECT_TRUE(details.restored);
  EXPECT_EQ(ReadText(other), text_of(new_doc));

  ASSERT_TRUE(
      KillSaveAt(path, text_of(old_doc), platform::SaveStep::kFileHalfWritten));
  RadioDocument read;
  ASSERT_EQ(ReadRadioDataFile(read, path, RadioModel::kFt11), std::nullopt);
  EXPECT_EQ(text_of(read), text_of(old_doc));
  EXPECT_EQ(ReadText(other), text_of(old_doc));
  EXPECT_EQ(folder_.Names().size(), 2u);
}

// In a folder that takes no new files no copy can be made beside the file:
// it is still overwritten, never truncated first, so a kill half way leaves
// every byte of the longer old file there rather than an empty one.
TEST_F(FileSaveTest, InAFolderThatRefusesNewFilesTheFileIsNeverTruncatedFirst) {
  const std::string sub = File("locked");
  fs::create_directory(sub);
  const std::string path = sub + "/radio.rdf";
  const std::string old_text(3000, 'o');
  Put(path, old_text);
  fakes::GiveToCheckUser(folder_.path().string());
  fakes::GiveToCheckUser(sub);
  fakes::GiveToCheckUser(path);
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  EXPECT_TRUE(fakes::RunAsUnprivilegedUser([&]() -> std::string {
    const std::string new_text(2000, 'n');
    if (!KillSaveAt(path, new_text, platform::SaveStep::kFileHalfWritten)) {
      return "the save was not killed half way";
    }
    const std::string now = ReadText(path);
    if (now != std::string(1000, 'n') + std::string(2000, 'o')) {
      return "after the kill the file holds " + std::to_string(now.size()) +
             " bytes";
    }
    if (SaveFile(path, new_text) != SaveResult::kSaved) return "not saved";
    if (ReadText(path) != new_text) return "not the new text";
    return {};
  }));
  ::chmod(sub.c_str(), 0755);
}

// A failed save says why, with the system's error number.
TEST_F(FileSaveTest, AFailedSaveGivesTheSystemsReason) {
  ASSERT_TRUE(S_ISCHR(StatOf("/dev/full").st_mode)) << "no /dev/full here";
  const std::string sub = File("sub");
  fs::create_directory(sub);
  struct Case {
    std::string path;
    SaveResult result;
    int error;
  };
  const Case cases[] = {
      {sub, SaveResult::kCannotCreate, EISDIR},
      {File("gone/radio.rdf"), SaveResult::kCannotCreate, ENOENT},
      {"/dev/full", SaveResult::kWriteFailed, ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::SaveDetails details;
    EXPECT_EQ(SaveFile(c.path, "x", &details), c.result);
    EXPECT_EQ(details.error, c.error);
  }
  platform::SaveDetails details;
  ASSERT_EQ(SaveFile(File("new.rdf"), "x", &details), SaveResult::kSaved);
  EXPECT_EQ(details.error, 0);
}

}  // namespace
}  // namespace memtrel
