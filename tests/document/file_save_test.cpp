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
    EXPECT_EQ(DataFileErrorMessage(*error), "Cannot open file:\n" + path);
  }
}

TEST_F(FileSaveTest, ASaveKilledHalfWayLeavesTheOldOrTheNewFileWhole) {
  const std::string path = File("big.rdf");
  const std::string old_text(4 << 20, 'o');
  const std::string new_text(4 << 20, 'n');
  Put(path, old_text);
  for (int delay_us : {0, 2000, 8000, 30000}) {
    SCOPED_TRACE(delay_us);
    const pid_t writer = ::fork();
    if (writer == 0) {
      SaveFile(path, new_text);
      ::_exit(0);
    }
    ASSERT_GT(writer, 0);
    ::usleep(static_cast<useconds_t>(delay_us));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const std::string now = ReadText(path);
    EXPECT_TRUE(now == old_text || now == new_text) << "a mix of both";
  }
  // The next save clears whatever the killed writers left behind.
  ASSERT_EQ(SaveFile(path, "done"), SaveResult::kSaved);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"big.rdf"});
}

}  // namespace
}  // namespace memtrel
