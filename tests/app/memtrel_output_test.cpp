// SPDX-License-Identifier: GPL-3.0-or-later
// The files memtrel writes besides the radio data file (the PDF of print,
// the CSV of export) are saved as the data file is: the same refusals, links
// kept, modes kept, a full disk told, and never over the file being read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_save.h"
#include "tests/app/memtrel_run.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

namespace fs = std::filesystem;
using testing::MemtrelOutcome;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

std::string Text(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

bool IsPdf(const std::string& path) { return Text(path).starts_with("%PDF"); }

class MemtrelOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Memtrel({"new", rdf_}).status, 0); }

  MemtrelOutcome Memtrel(const std::vector<std::string>& args) {
    return testing::RunMemtrel(MEMTREL_CLI_PATH, output_, args);
  }

  ScratchFolder folder_;
  ScratchFolder output_;
  const std::string rdf_ = folder_.File("radio.rdf");
};

// What stands at OUT decides, as for the data file's save: a link is
// followed and stays, a mode stays, a read-only file and a FIFO are refused
// and stay as they were.
TEST_F(MemtrelOutputTest, ThePdfIsSavedAsTheDataFileIs) {
  const std::string target = folder_.File("target.pdf");
  const std::string link = folder_.File("link.pdf");
  WriteBytes(target, {'o', 'l', 'd'});
  ASSERT_EQ(::symlink("target.pdf", link.c_str()), 0);
  MemtrelOutcome run = Memtrel({"print", "--pdf", link, rdf_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(IsPdf(target));

  const std::string private_pdf = folder_.File("private.pdf");
  WriteBytes(private_pdf, {'o'});
  ASSERT_EQ(::chmod(private_pdf.c_str(), 0600), 0);
  run = Memtrel({"print", "--pdf", private_pdf, rdf_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(IsPdf(private_pdf));
  struct stat info {};
  ASSERT_EQ(::stat(private_pdf.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string read_only = folder_.File("read-only.pdf");
  WriteBytes(read_only, {'o', 'l', 'd'});
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  run = Memtrel({"print", "--pdf", read_only, rdf_});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("memtrel print: " + read_only +
                         ": cannot write there: Permission denied\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Text(read_only), "old");
  ASSERT_EQ(::stat(read_only.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);

  // Nobody reads the FIFO: refused at once instead of waiting or replacing.
  const std::string fifo = folder_.File("pipe.pdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  run = Memtrel({"print", "--pdf", fifo, rdf_});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("memtrel print: " + fifo + ": cannot write there"),
            std::string::npos)
      << run.err;
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A device keeps nothing of what it takes (/dev/null) or takes nothing
// (/dev/full): no file is written onto one, and the command says so and
// fails. A CSV or a PDF never replaces a radio data file unless forced.
TEST_F(MemtrelOutputTest, DevicesAndRadioDataFilesAreNoOutputs) {
  for (const char* device : {"/dev/null", "/dev/full"}) {
    struct stat info {};
    ASSERT_EQ(::stat(device, &info), 0);
    ASSERT_TRUE(S_ISCHR(info.st_mode)) << "no " << device << " here";
    const std::vector<std::vector<std::string>> commands = {
        {"new", "--force", device},
        {"export", rdf_, device},
        {"export", "--force", rdf_, device},
        {"print", "--pdf", device, rdf_},
    };
    for (const std::vector<std::string>& args : commands) {
      SCOPED_TRACE(args[0] + " " + device);
      const MemtrelOutcome run = Memtrel(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "memtrel " + args[0] + ": " + device +
                             " is a device, not a file; nothing was written\n");
    }
  }

  const std::string other = folder_.File("other.rdf");
  ASSERT_EQ(Memtrel({"new", "--model", "ft41", other}).status, 0);
  const std::vector<std::uint8_t> before = ReadBytes(other);
  MemtrelOutcome run = Memtrel({"export", rdf_, other});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "memtrel export: " + other +
                         " is a radio data file; use --force to replace it "
                         "with the CSV\n");
  run = Memtrel({"print", "--pdf", other, rdf_});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "memtrel print: " + other +
                         " is a radio data file; use --force to replace it "
                         "with the PDF\n");
  EXPECT_EQ(ReadBytes(other), before);

  run = Memtrel({"export", "--force", rdf_, other});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Text(other).starts_with("Location,")) << Text(other);
  ASSERT_EQ(Memtrel({"new", "--force", other}).status, 0);
  run = Memtrel({"print", "--force", "--pdf", other, rdf_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(IsPdf(other));
}

// A print killed while it saved left its temporary beside the PDF: the next
// print of that PDF removes it, and never leaves one of its own.
TEST_F(MemtrelOutputTest, APrintRemovesWhatAKilledPrintLeft) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale =
      folder_.File(platform::SaveTemporaryName("out.pdf", gone));
  WriteBytes(stale, {'h', 'a', 'l', 'f'});
  const MemtrelOutcome run =
      Memtrel({"print", "--pdf", folder_.File("out.pdf"), rdf_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder_.Names().size(), 2u);  // radio.rdf and out.pdf
  EXPECT_FALSE(fs::exists(stale));
}

// The output named is the data file itself, under its name, another hard
// link or a symbolic link: refused, and the data file stays as it was.
TEST_F(MemtrelOutputTest, AnOutputThatIsTheInputIsRefused) {
  const std::string hard = folder_.File("hard.rdf");
  const std::string soft = folder_.File("soft.rdf");
  fs::create_hard_link(rdf_, hard);
  fs::create_symlink(rdf_, soft);
  const std::vector<std::uint8_t> before = ReadBytes(rdf_);
  for (const std::string& out : {rdf_, hard, soft}) {
    SCOPED_TRACE(out);
    MemtrelOutcome run = Memtrel({"export", rdf_, out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "memtrel export: " + out + " is the radio data file " +
                           rdf_ + "; name another file for the CSV\n");
    run = Memtrel({"print", "--pdf", out, rdf_});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("memtrel print: " + out + " is the radio data file " +
                     rdf_ + "; name another file for the PDF\n"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(rdf_), before);
  }
  EXPECT_TRUE(fs::is_symlink(soft));
}

// A disk that fills while the PDF or the CSV is written: the failed write is
// told as one, and the file that was there is kept whole. A small file
// system of its own is mounted for it, which takes root. The system's reason
// follows on a line of its own.
TEST_F(MemtrelOutputTest, AFullDiskIsToldAndTheOldFileKept) {
  const std::string disk = output_.File("disk");
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no small file system can be mounted here";
  }
  const std::string pdf = disk + "/list.pdf";
  const std::string csv = disk + "/list.csv";
  WriteBytes(pdf, {'o', 'l', 'd'});
  WriteBytes(csv, {'o', 'l', 'd'});
  {
    // Fill every block that is left.
    const int fd = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  MemtrelOutcome run = Memtrel({"print", "--pdf", pdf, rdf_});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("memtrel print: Error writing file:\n" + pdf +
                         "\nNo space left on device\n"),
            std::string::npos)
      << run.err;
  run = Memtrel({"export", rdf_, csv});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "memtrel export: Error writing file:\n" + csv +
                         "\nNo space left on device\n");
  EXPECT_EQ(Text(pdf), "old");
  EXPECT_EQ(Text(csv), "old");
  ::umount(disk.c_str());
}

}  // namespace
}  // namespace memtrel
