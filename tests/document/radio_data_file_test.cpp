// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/channels.h"
#include "document/codecs.h"
#include "storage/document_file.h"
#include "test_support.h"
#include "tests/fakes/run_as_user.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::RecordingBoxes;
using testing::ScratchFolder;
using testing::WriteBytes;

// An empty window type: its only use here is a distinct address, so ExpectOneMessage can check
// that a message was owned by owner_.
class OwnerWindow : public platform::Window {};

// Copies the whole document, header included, so a test can compare it with the file's bytes as
// written or read.
std::vector<std::uint8_t> DocumentBytes(const RadioDocument& doc) {
  return {doc.bytes.begin(), doc.bytes.end()};
}

// A document with something in every area, as a user's file would have.
RadioDocument SampleDocument(RadioModel model) {
  // Channel 12 gets a frequency packed as six BCD digits two bytes into its record, an alpha text
  // and a comment, and the document gets a comment, so that a round trip covers channel, text and
  // comment areas rather than a blank image.
  RadioDocument doc;
  BlankDocument(doc, model);
  std::uint8_t* record = GetChannelRecord(doc, 12);
  PackBcd(record + 2, 146520, 6);
  SetChannelProgrammed(doc, 12, true);
  SetChannelAlphaText(doc, 12, "HOME");
  SetChannelComment(doc, 12, "club repeater");
  SetDocumentComment(doc, "My radio");
  BuildChannelSummary(doc);
  return doc;
}

class RadioDataFileTest : public ::testing::Test {
 protected:
  // Expects exactly one stop/OK message with this text and caption, owned by
  // the given window.
  void ExpectOneMessage(const std::string& text,
                        const std::string& caption = "FT-11 Memtrel") {
    // ASSERT rather than EXPECT: with no message, indexing messages[0] below would read past the
    // end.
    ASSERT_EQ(boxes_.messages.size(), 1u) << "expected: " << text;
    const RecordingBoxes::Message& m = boxes_.messages[0];
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.caption, caption);
    EXPECT_EQ(m.icon, platform::Icon::kStop);
    EXPECT_EQ(m.buttons, platform::Buttons::kOk);
    EXPECT_EQ(m.owner, &owner_);
  }

  // Reads or writes as a window does: a failure is shown over owner_.
  bool Read(const std::string& path, RadioModel model = RadioModel::kFt11) {
    // Reads into read_, which persists across calls in one test, so a test that reads twice sees
    // only the last result.
    return Shown(ReadRadioDataFile(read_, path, model), model);
  }
  bool Write(const RadioDocument& doc, const std::string& path,
             RadioModel model = RadioModel::kFt11) {
    return Shown(WriteRadioDataFile(doc, path), model);
  }
  // The model is passed on so the message carries that model's caption, as the FT-41 cases show.
  // Returns true only when there was no error, and shows nothing in that case.
  bool Shown(const std::optional<DataFileError>& error, RadioModel model) {
    if (error) ShowDataFileError(boxes_, &owner_, model, *error);
    return !error;
  }

  ScratchFolder folder_;
  RecordingBoxes boxes_;
  OwnerWindow owner_;
  RadioDocument read_;
};

TEST_F(RadioDataFileTest, RoundTripIsByteForByte) {
  for (RadioModel model : {RadioModel::kFt11, RadioModel::kFt41}) {
    const RadioDocument doc = SampleDocument(model);
    const std::string path = folder_.File("round.rdf");
    // The same name is reused for both models, so the second write goes over the first file.
    ASSERT_TRUE(Write(doc, path, model));
    EXPECT_EQ(ReadBytes(path), DocumentBytes(doc));
    // Filling read_ with a pattern first means a read that left any byte untouched would not
    // compare equal to doc.
    read_.bytes.fill(0x5A);
    ASSERT_TRUE(Read(path, model));
    EXPECT_EQ(read_, doc);
  }
  EXPECT_TRUE(boxes_.messages.empty());
  // A single name after two saves shows that no temporary was left beside the file.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"round.rdf"});
}

TEST_F(RadioDataFileTest, AcceptsLongerFilesAndAnyVersionOrBody) {
  RadioDocument doc = SampleDocument(RadioModel::kFt11);
  WriteU32(doc, kFormatVersionOffset, 2);
  // Neither a different format version nor a channel count of 999 makes the read fail.
  WriteU16(doc, kChannelCountOffset, 999);  // the directory is not checked
  std::vector<std::uint8_t> bytes = DocumentBytes(doc);
  // 100 extra bytes after the document are ignored; read_ still equals doc exactly.
  bytes.insert(bytes.end(), 100, 0xEE);
  const std::string path = folder_.File("long.rdf");
  WriteBytes(path, bytes);

  ASSERT_TRUE(Read(path));
  EXPECT_EQ(read_, doc);
  EXPECT_TRUE(boxes_.messages.empty());
}

// Each failing file, the model it is read as, and the one message it gives
// ("%s" stands for the file's path).
struct ReadFailure {
  // Used by PrintTo and as the instance name, so each name must be a valid and distinct test name.
  const char* name;
  // A function rather than a vector, so each file is built from a fresh SampleDocument when its
  // test runs.
  std::function<std::vector<std::uint8_t>()> bytes;
  RadioModel model;
  std::string message;
  std::string caption;
};

void PrintTo(const ReadFailure& c, std::ostream* os) { *os << c.name; }

std::vector<std::uint8_t> ValidFile(RadioModel model) {
  return DocumentBytes(SampleDocument(model));
}

// Takes bytes by value and overwrites from offset without growing, so offset plus patch size must
// stay within the file's length.
std::vector<std::uint8_t> Edited(std::vector<std::uint8_t> bytes,
                                 std::size_t offset,
                                 std::vector<std::uint8_t> patch) {
  std::copy(patch.begin(), patch.end(), bytes.begin() + offset);
  return bytes;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes,
                              std::size_t size) {
  bytes.resize(size);
  return bytes;
}

const RadioModel kFt11 = RadioModel::kFt11;
const RadioModel kFt41 = RadioModel::kFt41;

class ReadFailureTest : public RadioDataFileTest,
                        public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(ReadFailureTest, ShowsItsOneMessage) {
  const ReadFailure& c = GetParam();
  const std::string path = folder_.File("bad.rdf");
  WriteBytes(path, c.bytes());
  EXPECT_FALSE(Read(path, c.model));
  std::string message = c.message;
  // The path is known only at run time inside the scratch folder, so the expected text carries a
  // %s that is replaced with it; only the first occurrence is replaced.
  if (const auto at = message.find("%s"); at != std::string::npos) {
    message.replace(at, 2, path);
  }
  ExpectOneMessage(message, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCheck, ReadFailureTest,
    ::testing::Values(
        ReadFailure{"Empty", [] { return std::vector<std::uint8_t>(); }, kFt11,
                    "Not a radio data file:\n%s", "FT-11 Memtrel"},
        ReadFailure{"ShortHeader", [] { return Cut(ValidFile(kFt11), 179); },
                    kFt11, "Not a radio data file:\n%s", "FT-11 Memtrel"},
        ReadFailure{"WrongMagic",
                    [] { return Edited(ValidFile(kFt11), 0, {'X'}); }, kFt11,
                    "Not a radio data file:\n%s", "FT-11 Memtrel"},
        ReadFailure{"MagicWithoutZeroByte",
                    [] { return Edited(ValidFile(kFt11), 3, {' '}); }, kFt11,
                    "Not a radio data file:\n%s", "FT-11 Memtrel"},
        // The magic is checked before the model tag.
        ReadFailure{"WrongMagicOtherRadio",
                    [] { return Edited(ValidFile(kFt41), 1, {'X'}); }, kFt11,
                    "Not a radio data file:\n%s", "FT-11 Memtrel"},
        ReadFailure{"Ft41FileInFt11", [] { return ValidFile(kFt41); }, kFt11,
                    "Radio data file for for different radio:\nYaesu FT-41",
                    "FT-11 Memtrel"},
        ReadFailure{"Ft11FileInFt41", [] { return ValidFile(kFt11); }, kFt41,
                    "Radio data file for for different radio:\nYaesu FT-11",
                    "FT-41 Memtrel"},
        // The tag is checked before the size, and a model text without a
        // terminator is quoted to the end of its 40 bytes only.
        ReadFailure{
            "OtherRadioUnterminatedText",
            [] {
              // Zeroing bytes 12 and 13 also spoils the size, yet the expected message is about
              // the radio, not the header; bytes 16 to 55 become 40 'T's with no zero byte after
              // them.
              auto bytes = Edited(ValidFile(kFt41), 12, {0, 0});
              std::fill_n(bytes.begin() + 16, 40, 'T');
              return bytes;
            },
            kFt11,
            "Radio data file for for different radio:\n" + std::string(40, 'T'),
            "FT-11 Memtrel"},
        ReadFailure{"SizeHighHalfSet",
                    [] {
                      // Bytes 14 and 15 are set to a nonzero value, which alone makes the header
                      // invalid.
                      return Edited(ValidFile(kFt11), 14, {0x01, 0x00});
                    },
                    kFt11, "Radio data file has invalid header",
                    "FT-11 Memtrel"},
        ReadFailure{"SizeOneShort",
                    [] {
                      // The size field is written one less than a valid file's, matching
                      // OneByteShort's length, and is rejected as a bad header.
                      return Edited(ValidFile(kFt11), 12, {0x99, 0x26});
                    },
                    kFt11, "Radio data file has invalid header",
                    "FT-11 Memtrel"},
        ReadFailure{"HeaderOnly", [] { return Cut(ValidFile(kFt41), 180); },
                    kFt41, "Radio data file has invalid format",
                    "FT-41 Memtrel"},
        ReadFailure{"OneByteShort", [] { return Cut(ValidFile(kFt11), 9881); },
                    kFt11, "Radio data file has invalid format",
                    "FT-11 Memtrel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RadioDataFileTest, MissingFileCannotBeOpened) {
  const std::string path = folder_.File("absent.rdf");
  EXPECT_FALSE(Read(path));
  ExpectOneMessage("Cannot open file:\n" + path +
                   "\nNo such file or directory");
}

TEST_F(RadioDataFileTest, SaveKeepsThePermissionsOfTheFileItReplaces) {
  const std::string path = folder_.File("perm.rdf");
  WriteBytes(path, {1, 2, 3});
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(Write(SampleDocument(kFt11), path));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // The three-byte file is replaced by a full document of kDocumentSize bytes.
  EXPECT_EQ(ReadBytes(path).size(), kDocumentSize);
}

TEST_F(RadioDataFileTest, SaveThroughALinkReplacesTheLinkedFile) {
  const std::string real = folder_.File("real.rdf");
  const std::string link = folder_.File("link.rdf");
  WriteBytes(real, {1, 2, 3});
  std::filesystem::create_symlink(real, link);
  const RadioDocument doc = SampleDocument(kFt11);
  ASSERT_TRUE(Write(doc, link));
  // The link itself stays a link; its target receives the document.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), DocumentBytes(doc));
}

// A save that fails must leave the previous file exactly as it was and no
// temporary file behind.
class FailedSaveTest : public RadioDataFileTest {
 protected:
  void SetUp() override {
    // Runs before each test, so every test starts from a complete FT-41 file to compare against
    // afterwards.
    target_ = folder_.File("keep.rdf");
    previous_ = ValidFile(kFt41);
    WriteBytes(target_, previous_);
  }
  void ExpectPreviousFileIntact() {
    EXPECT_EQ(ReadBytes(target_), previous_);
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"keep.rdf"});
  }

  std::string target_;
  std::vector<std::uint8_t> previous_;
};

TEST_F(FailedSaveTest, ReadOnlyFileRefusesTheSave) {
  ::chmod(target_.c_str(), 0444);
  EXPECT_FALSE(Write(SampleDocument(kFt41), target_, kFt41));
  ExpectOneMessage("Cannot create file:\n" + target_ + "\nPermission denied",
                   "FT-41 Memtrel");
  ::chmod(target_.c_str(), 0644);
  ExpectPreviousFileIntact();
}

// In a folder that takes no new files an existing file can still be written,
// and is; only a new file is refused. Run without root, which passes every
// permission check.
TEST_F(FailedSaveTest, ReadOnlyFolderRefusesTheSave) {
  const std::string fresh = folder_.File("fresh.rdf");
  const RadioDocument doc = SampleDocument(kFt41);
  // The folder and the file are handed to the user the check runs as; without that, that user
  // could not write the file at all and the second save would fail for a different reason.
  fakes::GiveToCheckUser(folder_.path().string());
  fakes::GiveToCheckUser(target_);
  ::chmod(folder_.path().c_str(), 0555);
  EXPECT_TRUE(fakes::RunAsUnprivilegedUser([&]() -> std::string {
    // A failed save shows a message, which the next check counts; exactly one is expected.
    if (Write(doc, fresh)) return "a new file was made";
    if (boxes_.messages.size() != 1 ||
        boxes_.messages[0].text !=
            "Cannot create file:\n" + fresh + "\nPermission denied") {
      return "not the one message of a file that cannot be created";
    }
    // The folder's 0555 mode blocks only new names, so writing the existing file succeeds.
    if (!Write(doc, target_, kFt41)) return "the existing file was not saved";
    return {};
  }));
  ::chmod(folder_.path().c_str(), 0755);
  EXPECT_EQ(ReadBytes(target_), DocumentBytes(doc));
  // Only keep.rdf remains: the refused new file was never made and the in-place save left no copy.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"keep.rdf"});
}

TEST_F(FailedSaveTest, FailingWriteLeavesThePreviousFile) {
  // Let the file system refuse anything beyond 4 KiB, as a full disk would.
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  // Ignoring SIGXFSZ makes a write over the limit fail with EFBIG ("File too large") instead of
  // ending the process; it is set before the limit is lowered.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  // 4096 bytes is smaller than a document, so the save fails part way through its write.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = Write(SampleDocument(kFt11), target_);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(written);
  ExpectOneMessage("Error writing file:\n" + target_ + "\nFile too large");
  ExpectPreviousFileIntact();
}

TEST_F(FailedSaveTest, FolderInPlaceOfTheFileIsNotReplaced) {
  const std::string folder_target = folder_.File("sub");
  std::filesystem::create_directory(folder_target);
  EXPECT_FALSE(Write(SampleDocument(kFt11), folder_target));
  ExpectOneMessage("Cannot create file:\n" + folder_target +
                   "\nIs a directory");
  EXPECT_TRUE(std::filesystem::is_directory(folder_target));
  // target_ is checked by content only, since sub is now a second name in the folder.
  EXPECT_EQ(ReadBytes(target_), previous_);
}

TEST_F(RadioDataFileTest, PathsThatNameNoFileCannotBeCreated) {
  for (const std::string& path :
       {folder_.File("no/such/folder/x.rdf"), std::string()}) {
    // Cleared on each pass because ExpectOneMessage needs exactly one message.
    boxes_.messages.clear();
    EXPECT_FALSE(Write(SampleDocument(kFt11), path));
    ExpectOneMessage("Cannot create file:\n" + path +
                     "\nNo such file or directory");
  }
  EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
}  // namespace memtrel
