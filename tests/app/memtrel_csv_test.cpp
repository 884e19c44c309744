// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel export and memtrel import, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "tests/app/memtrel_run.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

using Outcome = testing::MemtrelOutcome;

class MemtrelCsvTest : public ::testing::Test {
 protected:
  // Returns the file's bytes as a string, one char per byte, with no decoding, so non-UTF-8 output
  // can be compared byte for byte.
  std::string Text(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
  // Runs the program with these arguments and returns its exit status and its stdout and stderr
  // texts.
  Outcome Memtrel(const std::vector<std::string>& args) {
    return testing::RunMemtrelHere(args);
  }
  // Writes the text in binary mode so that "\r\n" and non-UTF-8 bytes reach the file exactly as
  // given; the temporary stream is closed at the end of the statement, before the path is
  // returned.
  std::string WriteText(const std::string& name, const std::string& text) {
    const std::string path = folder_.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Saves a blank FT-11 document under the scratch folder, so each test starts from a file with no
  // channels programmed.
  std::string Blank(const std::string& name) {
    RadioDocument doc;
    BlankDocument(doc, RadioModel::kFt11);
    const std::string path = folder_.File(name);
    WriteBytes(path, {doc.bytes.begin(), doc.bytes.end()});
    return path;
  }
  // A wrong size is reported but the test goes on; copy_n takes at most kDocumentSize bytes, so a
  // short or long file never writes past the buffer.
  RadioDocument Load(const std::string& path) {
    RadioDocument doc;
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), kDocumentSize);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kDocumentSize),
                doc.bytes.begin());
    return doc;
  }
  // Each test gets a fresh fixture and so its own folder; the same file names in different tests
  // do not collide.
  ScratchFolder folder_;
};

TEST_F(MemtrelCsvTest, ImportListsRefusedRowsMergesTheRestAndExportsThem) {
  const std::string rdf = Blank("radio.rdf");
  const std::string csv = WriteText(
      "in.csv",
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,"
      "Comment\r\n0,Club,146.94,-,0.6,Tone,100.0,88.5,FM,club\r\n"
      "1,Pmr,446.00625,,0,,88.5,88.5,FM,\r\n2,Air,120.5,,0,,88.5,88.5,AM,\r\n");
  const Outcome run =
      Memtrel({"import", "--start", "10", "--key=CLUB", rdf, csv});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Line 3 (location 1, 446.00625): not imported, frequency "
            "446.00625 MHz is outside the FT-11's band\n"
            "Line 4 (location 2, 120.5): not imported, mode AM: the radio "
            "works in FM only\n"
            "1 channels imported from channel 10 on\n");
  // Only the first row survives; it lands on the start channel 10 with its name in upper case, and
  // its "-" duplex is stored as a minus offset.
  const RadioDocument doc = Load(rdf);
  EXPECT_TRUE(IsChannelProgrammed(doc, 10));
  EXPECT_EQ(GetChannelAlphaText(doc, 10), "CLUB");
  EXPECT_EQ(GetOffsetKind(GetChannelRecord(doc, 10)), OffsetKind::kMinus);

  const std::string out = folder_.File("out.csv");
  ASSERT_EQ(Memtrel({"export", rdf, out}).status, 0);
  // Export writes frequencies and offsets with six decimals, so 146.94 comes back as 146.940000;
  // the leading "\n" ties the match to the start of a row.
  EXPECT_NE(Text(out).find("\n10,CLUB,146.940000,-,0.600000,Tone,100.0,"),
            std::string::npos)
      << Text(out);
}

// Importing what the file holds already changes no byte: the file is left
// untouched (made read-only here, so that any write would fail) and the
// summary says so, as the editing commands do.
TEST_F(MemtrelCsvTest, ImportThatChangesNothingLeavesTheFileUntouched) {
  const std::string rdf = Blank("radio.rdf");
  const std::string csv = WriteText("in.csv", "Name,Frequency\nHOME,146.52\n");
  const std::vector<std::string> args = {"import",      "--start", "5",
                                         "--overwrite", rdf,       csv};
  const Outcome first = Memtrel(args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "1 channels imported from channel 5 on\n");
  const std::vector<std::uint8_t> imported = ReadBytes(rdf);
  // Read-only, so a second run that wrote the file would fail; ASSERT stops the test if the mode
  // cannot be set.
  ASSERT_EQ(::chmod(rdf.c_str(), 0444), 0);

  // Write permission is restored right after the run, before the checks below.
  const Outcome again = Memtrel(args);
  ::chmod(rdf.c_str(), 0644);
  EXPECT_EQ(again.status, 0) << again.err;
  // The second run finds nothing to change and adds "(unchanged)" to the same summary.
  EXPECT_EQ(again.out, "1 channels imported from channel 5 on (unchanged)\n");
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(ReadBytes(rdf), imported);
}

// The report repeats fields of the file to a terminal: an escape sequence or
// a carriage return in one would act on the terminal, and shows as '?'.
TEST_F(MemtrelCsvTest, ReportShowsControlCharactersOfFieldsAsQuestionMarks) {
  // Row 2's quoted location holds ESC and CR; row 3's frequency holds an ESC ] sequence ended by
  // BEL.
  const std::string rdf = Blank("radio.rdf");
  const std::string csv = WriteText("in.csv",
                                    "Location,Frequency,Mode\n"
                                    "\"\x1B[31mred\r\",146.52,AM\n"
                                    "2,\"146.52\x1B]0;title\x07\",FM\n"
                                    "3,147.0,FM\n");
  const Outcome run = Memtrel({"import", rdf, csv});
  EXPECT_EQ(run.status, 0) << run.err;
  // Each control byte, ESC, CR and BEL alike, is shown as '?' while the printable characters
  // around it are kept.
  EXPECT_EQ(run.out,
            "Line 2 (location ?[31mred?, 146.52): not imported, mode AM: the "
            "radio works in FM only\n"
            "Line 4 (location 2, 146.52?]0;title?): not imported, frequency "
            "\"146.52?]0;title?\" is not a number of MHz\n"
            "1 channels imported from channel 2 on\n");
}

// A spreadsheet on Windows writes its 8-bit character set: such a file is
// read as Windows-1252, said once, and its texts come back out as UTF-8.
TEST_F(MemtrelCsvTest, AFileThatIsNoUtf8IsReadAsWindows1252) {
  // The bytes E9, 93 and 94 standing alone are not valid UTF-8, so the whole file is read as
  // Windows-1252.
  const std::string rdf = Blank("radio.rdf");
  const std::string csv =
      WriteText("ansi.csv",
                "Frequency,Comment\r\n146.52,caf\xE9\r\n146.54,\x93hi\x94\r\n");
  const Outcome run = Memtrel({"import", "--start", "3", rdf, csv});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "The file is not UTF-8 text: it was read as Windows-1252.\n"
            "2 channels imported from channel 3 on\n");
  const RadioDocument doc = Load(rdf);
  // Channel 3, the start channel, is comment record 2 because records count from zero; the text is
  // stored as the single byte E9.
  EXPECT_EQ(ReadFixedText(doc, kCommentOffset + 2 * kCommentRecordSize,
                          kCommentRecordSize),
            "caf\xE9");
  const std::string out = folder_.File("out.csv");
  ASSERT_EQ(Memtrel({"export", rdf, out}).status, 0);
  // Export converts back to UTF-8: E9 becomes é (C3 A9), and 93 and 94 become the curly quotes
  // U+201C and U+201D.
  EXPECT_NE(Text(out).find(",caf\xC3\xA9,"), std::string::npos) << Text(out);
  EXPECT_NE(Text(out).find(",\xE2\x80\x9Chi\xE2\x80\x9D,"), std::string::npos)
      << Text(out);
}

// Status 1 is a refused import or export and status 2 wrong arguments; an empty expected message
// matches any stderr, so those cases check only the status.
TEST_F(MemtrelCsvTest, FailuresLeaveTheFileAsItWas) {
  const std::string rdf = Blank("radio.rdf");
  const std::vector<std::uint8_t> before = ReadBytes(rdf);
  const std::string good = WriteText("good.csv", "Frequency\n146.52\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"import", rdf, WriteText("bad.csv", "Frequency\n\"146.52\n")},
       1,
       "memtrel import: A quoted field is not closed"},
      {{"import", rdf, WriteText("am.csv", "Frequency,Mode\n146.52,AM\n")},
       1,
       "no channel of"},
      {{"import", rdf, folder_.File("missing.csv")}, 1, "Cannot open file"},
      {{"import", "--start", "150", rdf, good}, 1, "Illegal Start Channel"},
      {{"import", "--start", "1", rdf, good}, 1, "Cannot fit selected"},
      {{"import", "--key", "nothing", rdf, good}, 1, "No memories selected"},
      {{"import", "--start", "0", rdf, good}, 2, ""},
      {{"import", rdf}, 2, ""},
      {{"export", rdf, folder_.File("no/dir/out.csv")}, 1, "Cannot create"},
  };
  // The trace names the last argument; the three cases that share good.csv are told apart by the
  // gtest failure line instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome run = Memtrel(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // Checked after every case, so a write by any one of them is caught.
    EXPECT_EQ(ReadBytes(rdf), before);
  }
}

}  // namespace
}  // namespace memtrel
