// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a document the one way every face saves it, on real files.
#include "storage/document_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

std::vector<std::uint8_t> BytesOf(const RadioDocument& doc) {
  return {doc.bytes.begin(), doc.bytes.end()};
}

// A document as a user's edit leaves it: channel 7 programmed, but the
// channel summary still that of the blank document it was read as.
RadioDocument EditedDocument() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  BuildChannelSummary(doc);
  std::uint8_t* record = GetChannelRecord(doc, 7);
  PackBcd(record + 2, 146520, 6);
  SetChannelProgrammed(doc, 7, true);
  return doc;
}

class DocumentFileTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(DocumentFileTest, SaveDocumentWritesTheRebuiltChannelSummary) {
  RadioDocument doc = EditedDocument();
  RadioDocument expected = doc;
  BuildChannelSummary(expected);
  ASSERT_NE(doc, expected) << "the fixture's summary must be stale";

  const std::string path = folder_.File("saved.rdf");
  ASSERT_EQ(SaveDocument(doc, path), std::nullopt);
  EXPECT_EQ(doc, expected);
  EXPECT_EQ(ReadBytes(path), BytesOf(expected));
  // WriteRadioDataFile writes the bytes as they are, summary and all.
  const RadioDocument stale = EditedDocument();
  ASSERT_EQ(WriteRadioDataFile(stale, path), std::nullopt);
  EXPECT_EQ(ReadBytes(path), BytesOf(stale));
}

TEST_F(DocumentFileTest, SaveIfChangedWritesOnlyWhenAByteChanged) {
  const std::string path = folder_.File("radio.rdf");
  const RadioDocument as_read = EditedDocument();
  // Bytes on disk that no save of either document would write: whether
  // they are still there shows whether the file was written.
  const std::vector<std::uint8_t> on_disk = {'R', 'D', 'F', 0};
  WriteBytes(path, on_disk);

  RadioDocument same = as_read;
  const SaveIfChangedResult unchanged = SaveIfChanged(same, as_read, path);
  EXPECT_FALSE(unchanged.changed);
  EXPECT_EQ(unchanged.error, std::nullopt);
  EXPECT_EQ(same, as_read) << "nothing rebuilt in an unchanged document";
  EXPECT_EQ(ReadBytes(path), on_disk);

  RadioDocument edited = as_read;
  SetChannelAlphaText(edited, 7, "HOME");
  const SaveIfChangedResult saved = SaveIfChanged(edited, as_read, path);
  EXPECT_TRUE(saved.changed);
  EXPECT_EQ(saved.error, std::nullopt);
  RadioDocument expected = as_read;
  SetChannelAlphaText(expected, 7, "HOME");
  BuildChannelSummary(expected);
  EXPECT_EQ(ReadBytes(path), BytesOf(expected));
}

// A failed save tells the kind and the file, and the words every face shows.
TEST_F(DocumentFileTest, FailedSavesComeBackAsErrors) {
  const std::string no_folder = folder_.File("no/such/radio.rdf");
  const std::string read_only = folder_.File("kept.rdf");
  WriteBytes(read_only, {1, 2, 3});
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);

  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& c : {Case{no_folder, "No such file or directory"},
                        Case{read_only, "Permission denied"}}) {
    const std::string& path = c.path;
    SCOPED_TRACE(path);
    RadioDocument doc = EditedDocument();
    const auto error = SaveDocument(doc, path);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, (DataFileError{DataFileErrorKind::kCannotCreate, path,
                                     {}, c.reason}));
    EXPECT_EQ(DataFileErrorMessage(*error),
              "Cannot create file:\n" + path + "\n" + c.reason);

    const RadioDocument as_read = EditedDocument();
    SetChannelAlphaText(doc, 7, "AWAY");
    const SaveIfChangedResult saved = SaveIfChanged(doc, as_read, path);
    EXPECT_TRUE(saved.changed);
    EXPECT_EQ(saved.error, error);
  }
  ::chmod(read_only.c_str(), 0644);
  EXPECT_EQ(ReadBytes(read_only), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace memtrel
