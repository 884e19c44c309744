// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel list, print, dump and compare run as a user runs them: their output
// is the window's own lines for the file, and the PDF reads back as those
// lines with every column in place.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "shell/diagnostics.h"
#include "shell/print.h"
#include "tests/app/pdf_text.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

using pdf_text::Quoted;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

std::vector<std::string> SortedNames(const ScratchFolder& folder) {
  std::vector<std::string> names = folder.Names();
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> Bytes(const RadioDocument& doc) {
  return {doc.bytes.begin(), doc.bytes.end()};
}

struct Channel {
  int k;
  std::uint8_t tone_byte = 0;
  std::int32_t rx_khz = 146520;
  std::int32_t tx_khz = 0;
  std::uint8_t offset_byte = 0;
  std::uint8_t page_byte = 0;
  bool scanned = true;
  bool visible = true;
  const char* comment = "";
};

void Program(RadioDocument& doc, const Channel& c) {
  std::uint8_t* record = GetChannelRecord(doc, c.k);
  record[0] = c.tone_byte;
  PackBcd(record + 2, c.rx_khz, 6);
  PackBcd(record + 5, c.tx_khz, 6);
  record[8] = c.offset_byte;
  record[9] = c.page_byte;
  SetChannelProgrammed(doc, c.k, true);
  SetChannelScanned(doc, c.k, c.scanned);
  SetChannelVisible(doc, c.k, c.visible);
  SetChannelComment(doc, c.k, c.comment);
}

// Channels of every column kind, comments with accented letters among them,
// and the last channel ("U2").
RadioDocument Fixture(RadioModel model) {
  RadioDocument doc;
  BlankDocument(doc, model);
  const Channel channels[] = {
      {.k = 1, .comment = "simplex"},
      {.k = 7,
       .tone_byte = 0x40 | 8,
       .rx_khz = 146940,
       .offset_byte = kOffsetMinusBit,
       .page_byte = 0x20,
       .scanned = false,
       .comment = "Caf\xC3\xA9 \xC3\x86r\xC3\xB8 r\xC3\xA9p\xC3\xA9teur"},
      {.k = 20,
       .tone_byte = 0x80 | 0x40 | 12,
       .rx_khz = 145230,
       .tx_khz = 147120,
       .offset_byte = kOffsetTxFrequencyBit,
       .page_byte = 0x30,
       .comment = "\xC3\x85sa \xC3\xB8st"},
      {.k = 33, .tone_byte = 0x40 | 45, .rx_khz = 144000, .visible = false},
      {.k = 150, .rx_khz = 147995, .offset_byte = kOffsetPlusBit},
  };
  for (const Channel& c : channels) Program(doc, c);
  return doc;
}

class MemtrelPrintTest : public ::testing::Test {
 protected:
  // Runs memtrel; env is put before it (e.g. "CUPS_SERVER=... ").
  Outcome Memtrel(const std::vector<std::string>& args,
                  const std::string& env = "") {
    std::string command = env + Quoted(MEMTREL_CLI_PATH);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    const std::string out = output_.File("stdout.txt");
    const std::string err = output_.File("stderr.txt");
    command += " >" + Quoted(out) + " 2>" + Quoted(err);
    const int raw = std::system(command.c_str());
    Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ""};
    const auto text = [](const std::string& path) {
      const std::vector<std::uint8_t> bytes = ReadBytes(path);
      return std::string(bytes.begin(), bytes.end());
    };
    run.out = text(out);
    run.err = text(err);
    return run;
  }

  std::string Save(const std::string& name, const RadioDocument& doc) {
    const std::string path = folder_.File(name);
    WriteBytes(path, Bytes(doc));
    return path;
  }

  ScratchFolder folder_;
  ScratchFolder output_;
};

TEST_F(MemtrelPrintTest, ListWritesTheMemoryListOfEachModel) {
  struct Case {
    RadioModel model;
    const char* option;
    const char* name;  // the heading names the file without its folder
    const char* title;
  };
  const Case cases[] = {
      {RadioModel::kFt11, "ft11", "club.rdf", "FT-11"},
      {RadioModel::kFt41, "FT41", "H\xC3\xA9l\xC3\xA8ne.rdf", "FT-41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const RadioDocument doc = Fixture(c.model);
    const std::string path = Save(c.name, doc);
    const Outcome run = Memtrel({"list", "--model", c.option, path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The heading and one line per programmed channel, in the columns of
    // the window's printout; the comments' letters as they are.
    EXPECT_EQ(
        run.out,
        std::string(c.title) + " Memtrel file: " + c.name +
            "\n\n"
            "-------------------------------Memories---------------------------"
            "-----\n"
            " #  Rx      Tx    CTCSS   Pg S M A/N    Comment\n"
            "------------------------------------------------------------------"
            "-----\n"
            "  1 146.520                             simplex\n"
            "  7 146.940-       88.5E  TP S          Caf\xC3\xA9 "
            "\xC3\x86r\xC3\xB8 "
            "r\xC3\xA9p\xC3\xA9teur\n"
            " 20 145.230/7.120 100.0ED C             \xC3\x85sa \xC3\xB8st\n"
            " 33 144.000            E       M        \n"
            " U2 147.995+                            \n");
  }
}

// A comment is the user's text from a file: a line break or an escape in it
// must not split a channel's line or reach the terminal.
TEST_F(MemtrelPrintTest, ListShowsControlCharactersOfACommentAsQuestionMarks) {
  RadioDocument doc = Fixture(RadioModel::kFt11);
  SetChannelComment(doc, 1, "two\nlines \x1B[2J");
  const Outcome run = Memtrel({"list", Save("odd.rdf", doc)});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string line = *FormatChannelPrintLine(doc, 1);
  line.replace(line.find("two\n"), 4, "two?");
  line.replace(line.find('\x1B'), 1, "?");
  EXPECT_NE(run.out.find("\n" + line + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

TEST_F(MemtrelPrintTest, DumpWritesTheImageInHexadecimal) {
  const RadioDocument doc = Fixture(RadioModel::kFt41);
  const Outcome run = Memtrel({"dump", "--model=ft41", Save("dump.rdf", doc)});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Joined(ListDocumentLines(doc)));
  // The heading and 127 lines of 16 bytes.
  EXPECT_EQ(ListDocumentLines(doc).size(), 128u);
}

// compare REFERENCE FILE lists FILE's bytes as C and REFERENCE's as R.
TEST_F(MemtrelPrintTest, CompareListsTheBytesOfFileThatDifferFromReference) {
  const RadioDocument before = Fixture(RadioModel::kFt11);
  RadioDocument after = before;
  after.bytes[kImageOffset + 0x7EF] ^= 0xA5;
  after.bytes[kImageOffset + 0x00E] ^= 0x01;
  // Bytes outside the image are not compared.
  SetChannelComment(after, 1, "changed");
  const std::string reference = Save("before.rdf", before);
  const std::string file = Save("after.rdf", after);

  Outcome run = Memtrel({"compare", reference, file});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // 0x10 ^ 0x01 and 0xFF ^ 0xA5.
  EXPECT_EQ(run.out,
            "Compare current (C) to reference (R):\n"
            "00E: C=11 R=10\n"
            "7EF: C=5A R=FF\n");

  // The same file twice: the heading alone.
  run = Memtrel({"compare", file, file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Compare current (C) to reference (R):\n");
}

TEST_F(MemtrelPrintTest, FilesThatCannotBeReadAreToldOnce) {
  const std::string good = Save("good.rdf", Fixture(RadioModel::kFt11));
  const std::string ft41 = Save("ft41.rdf", Fixture(RadioModel::kFt41));
  const std::string missing = folder_.File("absent.rdf");
  const std::string pdf = folder_.File("out.pdf");
  // The system's reason follows the file's name on a line of its own.
  const std::string cannot_open = "FT-11 Memtrel: Cannot open file:\n" +
                                  missing + "\nNo such file or directory";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"list", missing}, cannot_open},
      {{"dump", ft41},
       "FT-11 Memtrel: Radio data file for for different radio:\n"
       "Yaesu FT-41"},
      {{"compare", missing, good}, cannot_open},
      {{"compare", good, missing}, cannot_open},
      {{"print", "--pdf", pdf, missing}, cannot_open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome run = Memtrel(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadBytes(pdf), std::vector<std::uint8_t>{});
}

TEST_F(MemtrelPrintTest, WrongArgumentsAreUsageErrors) {
  const std::string file = Save("x.rdf", Fixture(RadioModel::kFt11));
  const std::string pdf = folder_.File("x.pdf");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"list"}, "missing FILE"},
      {{"list", file, file}, "unexpected argument"},
      {{"compare", file}, "missing FILE"},
      {{"dump", "--pdf", pdf, file}, "unknown option '--pdf'"},
      {{"print", file, "--pdf"}, "--pdf needs a value"},
      {{"print", "--copies", "0", "--pdf", pdf, file},
       "--copies needs a whole number from 1 to 999, not '0'"},
      {{"print", "--copies=two", "--pdf", pdf, file}, "not 'two'"},
      {{"print", "--pdf", pdf, "--printer", "Laser", file},
       "give --pdf or --printer, not both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome run = Memtrel(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: memtrel " + c.args[0]), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadBytes(pdf), std::vector<std::uint8_t>{});
}

// The PDF holds the list as the window prints it: the heading and one line
// per programmed channel, each character in its column, the accented
// letters of a comment and of the file name included.
TEST_F(MemtrelPrintTest, PrintToPdfReadsBackLineForLine) {
  const RadioDocument doc = Fixture(RadioModel::kFt11);
  const std::string name = "H\xC3\xA9l\xC3\xA8ne.rdf";
  const std::string pdf = folder_.File("list.pdf");
  const Outcome run = Memtrel({"print", Save(name, doc), "--pdf", pdf});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");

  const auto pages = pdf_text::Pages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const auto lines = MemoryListLines(doc, RadioModel::kFt11, name);
  EXPECT_EQ(pages[0], pdf_text::Trimmed(*lines));
  // Only the finished PDF is left behind.
  EXPECT_EQ(SortedNames(folder_), (std::vector<std::string>{name, "list.pdf"}));
}

// A session without a runtime folder (cron, su) gets no warning of Qt's on
// its terminal, and the private folder made for the run is gone after it.
TEST_F(MemtrelPrintTest, PrintWithoutARuntimeFolderSaysNothingOfIt) {
  const ScratchFolder temp;
  const std::string pdf = folder_.File("list.pdf");
  const Outcome run = Memtrel(
      {"print", Save("a.rdf", Fixture(RadioModel::kFt11)), "--pdf", pdf},
      "env -u XDG_RUNTIME_DIR TMPDIR=" + Quoted(temp.path().string()) + " ");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SortedNames(temp), std::vector<std::string>{});
}

// Every copy is the whole list again from a new page, over as many pages as
// the list needs.
TEST_F(MemtrelPrintTest, EachCopyPrintsTheWholeListAgain) {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  for (int k = 1; k <= GetChannelCount(doc); ++k) {
    Program(doc, {.k = k, .rx_khz = 144000 + 10 * k, .comment = "all"});
  }
  const std::string file = Save("full.rdf", doc);
  const auto expected =
      pdf_text::Trimmed(*MemoryListLines(doc, RadioModel::kFt11, "full.rdf"));

  std::vector<std::vector<std::string>> one;
  for (int copies : {1, 2}) {
    SCOPED_TRACE(copies);
    const std::string pdf = folder_.File(std::to_string(copies) + ".pdf");
    const Outcome run = Memtrel(
        {"print", "--copies", std::to_string(copies), "--pdf", pdf, file});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto pages = pdf_text::Pages(pdf);
    if (copies == 1) {
      one = pages;
      ASSERT_GT(pages.size(), 1u) << "the list should need several pages";
      std::vector<std::string> all;
      for (const auto& page : pages)
        all.insert(all.end(), page.begin(), page.end());
      EXPECT_EQ(all, expected);
    } else {
      ASSERT_EQ(pages.size(), 2 * one.size());
      for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(pages[i], one[i]);
        EXPECT_EQ(pages[one.size() + i], one[i]);
      }
    }
  }
}

// The finished PDF replaces a file of that name; a print that cannot finish
// leaves neither half a PDF nor a draft, and what stood there stays.
TEST_F(MemtrelPrintTest, PdfIsReplacedOnlyByAFinishedOne) {
  const std::string file = Save("x.rdf", Fixture(RadioModel::kFt11));
  const std::string pdf = folder_.File("old.pdf");
  WriteBytes(pdf, {'o', 'l', 'd'});
  Outcome run = Memtrel({"print", "--pdf=" + pdf, file});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(pdf_text::Pages(pdf).size(), 1u);

  // A folder stands where the PDF should go: the PDF cannot take its name.
  const std::string taken = folder_.File("taken.pdf");
  std::filesystem::create_directory(taken);
  WriteBytes(taken + "/keep", {1});
  run = Memtrel({"print", "--pdf", taken, file});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("memtrel print: " + taken + ": cannot write there"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(taken + "/keep"), std::vector<std::uint8_t>{1});

  // A folder that does not exist.
  const std::string nowhere = folder_.File("no/such/folder/x.pdf");
  run = Memtrel({"print", "--pdf", nowhere, file});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("memtrel print: " + nowhere + ": cannot write there"),
            std::string::npos)
      << run.err;

  EXPECT_EQ(SortedNames(folder_),
            (std::vector<std::string>{"old.pdf", "taken.pdf", "x.rdf"}));
}

TEST_F(MemtrelPrintTest, APrinterThatCannotBeUsedIsToldClearly) {
  const std::string file = Save("x.rdf", Fixture(RadioModel::kFt11));
  // No print server answers, so there is no default printer either.
  const std::string no_server =
      "CUPS_SERVER=" + Quoted(folder_.File("no-cups.sock")) + " ";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"print", "--printer", "No Such Printer 7", file},
       "memtrel print: the printer 'No Such Printer 7' cannot be used\n"},
      {{"print", file}, "memtrel print: there is no default printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome run = Memtrel(c.args, no_server);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(MemtrelPrintTest, HelpNamesTheNewCommands) {
  const Outcome run = Memtrel({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* usage :
       {"memtrel list [--model ft11|ft41] FILE\n",
        "memtrel print [--pdf OUT.pdf] [--printer NAME] [--copies N] "
        "[--force] [--model ft11|ft41] FILE\n",
        "memtrel dump [--model ft11|ft41] FILE\n",
        "memtrel compare [--model ft11|ft41] REFERENCE FILE\n"}) {
    EXPECT_NE(run.out.find(usage), std::string::npos) << usage;
  }
}

}  // namespace
}  // namespace memtrel
