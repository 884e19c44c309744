// SPDX-License-Identifier: GPL-3.0-or-later
// The printed memory list: the channel line column for column, the text
// block's limits, the page loop on the fake printer and the command line's
// producers.
#include "editing/memory_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/text.h"
#include "tests/editing/memory_list_fixture.h"
#include "tests/fakes/fake_printer.h"

namespace memtrel {
namespace {

using memory_list_tests::Channel;
using memory_list_tests::Program;
using memory_list_tests::SmallPages;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// An FT-11 blank document. The list tests pass their own model to MemoryListLines, and the heading
// follows that argument: a document built here prints as FT-41 when kFt41 is passed.
RadioDocument Blank() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  return doc;
}

// The five lines above the channels.
std::vector<std::string> Heading(const std::string& first) {
  // Both rule lines are 71 characters. The third line is 31 dashes, the 8 letters of "Memories"
  // and 32 dashes, which matches the 71 dashes of the fifth.
  return {first, "", std::string(31, '-') + "Memories" + std::string(32, '-'),
          " #  Rx      Tx    CTCSS   Pg S M A/N    Comment",
          std::string(71, '-')};
}

// A blank document with every channel cleared.
RadioDocument Empty(bool alpha_numeric = false) {
  RadioDocument doc = Blank();
  // The A/N flag is set before the clearing loop, so GetChannelCount already gives the A/N count
  // and only those channels are cleared.
  if (alpha_numeric) doc.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
  for (int k = 1; k <= GetChannelCount(doc); ++k) ClearChannel(doc, k);
  return doc;
}

// One row of the column table: channel number k, whether the document is in A/N mode, the
// channel's fields, and the exact line expected back.
struct LineCase {
  const char* name;
  bool alpha_numeric;
  int k;
  Channel channel;
  const char* line;
};

// Each case programs one channel into a cleared document and compares the whole line. Channels 147
// and 150 print as L1 and U2, and so do 72 and 75 in A/N mode.
TEST(FormatChannelPrintLine, ColumnsOfEachField) {
  // Columns: 0-2 label, 3-10 receive, 11 shift, 12-16 transmit digits,
  // 18-22 tone, 23-24 CTCSS flags, 26-27 page, 29 S, 31 M, 33 alpha, comment.
  const LineCase cases[] = {
      {"simplex, tone index without flags prints no tone",
       false,
       1,
       {.tone_byte = 0x08, .comment = "Home"},
       "  1 146.520                             Home"},
      {"separate transmit frequency, encode, page, skip and mask",
       false,
       9,
       {.rx_khz = 144000,
        .tx_khz = 147120,
        .tone_byte = 0x48,
        .offset_byte = kOffsetTxFrequencyBit,
        .page_byte = 0x10,
        .scanned = false,
        .visible = false},
       "  9 144.000/7.120  88.5E  P  S M        "},
      {"transmit digits keep only the last four of the six",
       false,
       10,
       {.rx_khz = 440000,
        .tx_khz = 445005,
        .offset_byte = kOffsetTxFrequencyBit},
       " 10 440.000/5.005                       "},
      {"minus wins over plus, decode and encode, trigger page",
       false,
       146,
       {.rx_khz = 146940,
        .tone_byte = 0xC0 | 12,
        .offset_byte = kOffsetMinusBit | kOffsetPlusBit,
        .page_byte = 0x20,
        .comment = "Rpt"},
       "146 146.940-      100.0ED TP            Rpt"},
      {"plus shift, decode only, code page",
       false,
       147,
       {.rx_khz = 147000,
        .tone_byte = 0x80,
        .offset_byte = kOffsetPlusBit,
        .page_byte = 0x30},
       " L1 147.000+       67.0D  C             "},
      {"encode with a tone index of 39 or more shows no tone",
       false,
       150,
       {.tone_byte = 0x40 | 39},
       " U2 146.520            E                "},
      {"page mode bits beside others are read alone",
       false,
       2,
       {.page_byte = 0xCF | 0x10},
       "  2 146.520               P             "},
      {"three-letter radio alpha text moves the comment left",
       true,
       3,
       {.comment = "Club", .radio_alpha = "ABC"},
       "  3 146.520                      ABC Club"},
      {"six-letter radio alpha text",
       true,
       75,
       {.comment = "Far", .radio_alpha = "ABCDEF"},
       " U2 146.520                      ABCDEF Far"},
      {"A/N mode channel without radio alpha text",
       true,
       72,
       {.comment = "x"},
       " L1 146.520                             x"},
      {"accented comment keeps its characters",
       false,
       4,
       {.comment = "Caf\xC3\xA9 \xC3\xBC"},
       "  4 146.520                             Caf\xC3\xA9 \xC3\xBC"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh cleared document per case keeps channels from earlier cases out of the next one.
    RadioDocument doc = Empty(c.alpha_numeric);
    Program(doc, c.k, c.channel);
    const auto line = FormatChannelPrintLine(doc, c.k);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, c.line);
  }
}

TEST(FormatChannelPrintLine, CommentStartsAtColumnFortyInCharacters) {
  RadioDocument doc = Empty();
  // Tone index 8 with the encode bit fills the tone column. The comment is seven characters, two
  // of them two-byte sequences, so its byte length and character length differ.
  Program(doc, 5, {.tone_byte = 0x40 | 8, .comment = "\xC3\x85sa \xC3\xB8st"});
  const std::string line = *FormatChannelPrintLine(doc, 5);
  const std::size_t comment_at = line.find("\xC3\x85");
  ASSERT_NE(comment_at, std::string::npos);
  EXPECT_EQ(CountUtf8Characters(std::string_view(line).substr(0, comment_at)),
            40u);
  // 40 columns before the comment plus its seven characters give 47, counted in characters rather
  // than bytes.
  EXPECT_EQ(CountUtf8Characters(line), 40u + 7u);
}

TEST(FormatChannelPrintLine, NothingForChannelsNotProgrammedOrMissing) {
  RadioDocument doc = Empty();
  // Channel 1 exists but Empty cleared it. 0 and 151 lie outside the channel numbers, and in A/N
  // mode 76 is one past the last channel.
  EXPECT_FALSE(FormatChannelPrintLine(doc, 1).has_value());
  EXPECT_FALSE(FormatChannelPrintLine(doc, 0).has_value());
  EXPECT_FALSE(FormatChannelPrintLine(doc, 151).has_value());
  RadioDocument alpha = Empty(true);
  EXPECT_FALSE(FormatChannelPrintLine(alpha, 76).has_value());
}

TEST(MemoryListText, UntitledEmptyDocumentIsTheHeadingAlone) {
  // With nothing programmed, the list is just the five heading lines, and the first is built from
  // the model and file name passed in.
  const auto lines = MemoryListLines(Empty(), RadioModel::kFt11, "NONAME.RDF");
  ASSERT_TRUE(lines.has_value());
  EXPECT_THAT(*lines,
              ElementsAreArray(Heading("FT-11 Memtrel file: NONAME.RDF")));
}

TEST(MemoryListText, OneLinePerProgrammedChannelInBothModes) {
  RadioDocument normal = Empty();
  for (int k : {2, 146, 147, 150}) Program(normal, k, {});
  const auto lines = *MemoryListLines(normal, RadioModel::kFt41, "a.rdf");
  // Five heading lines plus one line per programmed channel: 5 + 4 = 9.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "FT-41 Memtrel file: a.rdf");
  std::vector<std::string> labels;
  // A label is the first three characters of a channel line. The lines come out in channel order.
  for (std::size_t i = 5; i < lines.size(); ++i) {
    labels.push_back(lines[i].substr(0, 3));
  }
  EXPECT_THAT(labels, ElementsAre("  2", "146", " L1", " U2"));

  // In A/N mode only 1..75 count; a stray programmed bit of what would be
  // channel 100 in the other mode is not looked at.
  RadioDocument alpha = Empty(true);
  Program(alpha, 1, {});
  Program(alpha, 75, {});
  // (99 - 75) / 8 is 3, so this sets every bit of the byte at offset 14 of the programmed map. The
  // expected count is still 5 + 2 = 7.
  alpha.bytes[kProgrammedMapOffset + 11 + (99 - 75) / 8] = 0xFF;
  const auto alpha_lines = *MemoryListLines(alpha, RadioModel::kFt11, "b");
  ASSERT_EQ(alpha_lines.size(), 7u);
  EXPECT_EQ(alpha_lines[5].substr(0, 3), "  1");
  EXPECT_EQ(alpha_lines[6].substr(0, 3), " U2");
}

// The block of records as bytes: 16-bit length, the line, a NUL.
TEST(PrintTextBlock, RecordsEndMarkerAndTrim) {
  PrintText text;
  ASSERT_TRUE(text.Begin());
  EXPECT_EQ(text.capacity(), 5000u);
  EXPECT_TRUE(text.AddLine("AB"));
  EXPECT_TRUE(text.AddLine(""));
  text.End();
  ASSERT_TRUE(text.present());
  const std::vector<std::uint8_t> expected = {2, 0, 'A',  'B',  0, 0,
                                              0, 0, 0xFF, 0xFF, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(text.block().begin(),
                                      text.block().begin() + text.used()),
            expected);
  // End shrinks the 5000-byte block to exactly the 11 bytes used, since far more than a hundred
  // were free.
  EXPECT_EQ(text.capacity(), text.used());  // trimmed
  EXPECT_THAT(text.Lines(), ElementsAre("AB", ""));
}

TEST(PrintTextBlock, TrimOnlyWithAHundredBytesFree) {
  struct Case {
    std::size_t second_line;
    std::size_t capacity;
  };
  // 2499 + (L + 3) + 3 end-marker bytes in a block of 5000.
  for (const Case c : {Case{2395, 4900}, Case{2396, 5000}}) {
    // A longest line takes kPrintLineMax + 3 = 2499 bytes. With L = 2395 the block ends at 2499 +
    // 2398 + 3 = 4900 bytes, exactly 100 free, so End trims to 4900. One byte more leaves 99 free
    // and the capacity stays 5000.
    PrintText text;
    text.Begin();
    text.AddLine(std::string(kPrintLineMax, 'x'));
    text.AddLine(std::string(c.second_line, 'y'));
    text.End();
    EXPECT_EQ(text.capacity(), c.capacity) << c.second_line;
    EXPECT_EQ(text.Lines().size(), 2u);
  }
}

TEST(PrintTextBlock, GrowsInStepsUpToTheCeiling) {
  PrintText text;
  text.Begin();
  // Two longest lines fill 4998 of 5000 bytes; an empty line needs three.
  text.AddLine(std::string(kPrintLineMax, 'a'));
  text.AddLine(std::string(kPrintLineMax, 'b'));
  EXPECT_EQ(text.capacity(), 5000u);
  // Two 2499-byte records use 4998 bytes. The empty line's 3 bytes would need 5001, so the block
  // grows one step of 2500.
  EXPECT_TRUE(text.AddLine(""));
  EXPECT_EQ(text.capacity(), 7500u);

  // Capacities run 5000, 7500, ... 57500; 60000 is never reached, so 23
  // records of 2499 bytes fit and the 24th fails and drops the text.
  PrintText full;
  full.Begin();
  for (int i = 0; i < 23; ++i) {
    // 23 records use 23 × 2499 = 57477 bytes, inside 57500. A 24th would need 59976, more than any
    // capacity below the ceiling.
    ASSERT_TRUE(full.AddLine(std::string(kPrintLineMax, 'z'))) << i;
  }
  EXPECT_EQ(full.capacity(), 57500u);
  // The copy is ended so that full stays open for the failing AddLine below. Its 3-byte end marker
  // brings it to 57480, still inside 57500.
  PrintText ended = full;
  ended.End();
  EXPECT_TRUE(ended.present());
  EXPECT_EQ(ended.Lines().size(), 23u);

  // After the failure the text is gone: capacity 0, not present, and later AddLine and End calls
  // leave it absent with no lines.
  EXPECT_FALSE(full.AddLine(std::string(kPrintLineMax, 'z')));
  EXPECT_FALSE(full.present());
  EXPECT_EQ(full.capacity(), 0u);
  EXPECT_FALSE(full.AddLine("later"));
  full.End();
  EXPECT_FALSE(full.present());
  EXPECT_TRUE(full.Lines().empty());
}

TEST(PrintTextBlock, OverlongLineDropsTheText) {
  PrintText text;
  text.Begin();
  // The limit is inclusive: a line of exactly kPrintLineMax bytes is accepted, and one byte more
  // drops the whole text. After that, formatted adds fail too.
  EXPECT_TRUE(text.AddLine(std::string(kPrintLineMax, 'a')));
  EXPECT_FALSE(text.AddLine(std::string(kPrintLineMax + 1, 'a')));
  EXPECT_FALSE(text.present());
  EXPECT_FALSE(text.AddLineF("%d", 1));
  text.Free();                      // releasing an absent text is allowed
  EXPECT_FALSE(text.AddLine("x"));  // nothing without Begin
}

TEST(PrintTextBlock, FormattedLineIsCutWholeCharacters) {
  PrintText text;
  text.Begin();
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
  // A formatted line keeps at most 259 bytes. 200 two-byte characters are 400 bytes, and a cut at
  // 259 would split a character, so its lead byte goes too, leaving 258 bytes.
  ASSERT_TRUE(text.AddLineF("%s", accents.c_str()));
  // With the leading x, 1 + 129 × 2 = 259 bytes ends on a character boundary, so the second line
  // keeps all 259.
  ASSERT_TRUE(text.AddLineF("x%s", accents.c_str()));
  text.End();
  const auto lines = text.Lines();
  EXPECT_EQ(lines[0].size(), 258u);  // 259 bytes fit; the last half dropped
  EXPECT_EQ(lines[1].size(), 259u);
  EXPECT_EQ(CountUtf8Characters(lines[0]), 129u);
}

// A text of n lines "1".."n".
PrintText Numbered(int n) {
  // Each line is its own number, so page contents can be checked by text, as with "9" opening page
  // two below.
  PrintText text;
  text.Begin();
  for (int i = 1; i <= n; ++i) text.AddLine(std::to_string(i));
  text.End();
  return text;
}

TEST(PrintLoop, PagesHoldLinesBetweenHalfInchMargins) {
  fakes::FakePrintJob job;
  SmallPages(job);
  bool aborted = false;
  std::vector<int> pages;
  PrintHooks hooks;
  hooks.page_started = [&](int page) { pages.push_back(page); };
  const PrintResult result =
      PrintTextOnJob(job, Numbered(20), "x.rdf", 1, aborted, hooks);
  EXPECT_TRUE(result.failures.empty());
  EXPECT_FALSE(result.abandoned);
  EXPECT_EQ(result.pages, 3);
  EXPECT_THAT(pages, ElementsAre(1, 2, 3));
  ASSERT_EQ(job.documents.size(), 1u);
  EXPECT_EQ(job.documents[0].name, "x.rdf");
  EXPECT_TRUE(job.documents[0].ended);
  const auto& doc_pages = job.documents[0].pages;
  ASSERT_EQ(doc_pages.size(), 3u);
  EXPECT_EQ(doc_pages[0].lines.size(), 8u);
  EXPECT_EQ(doc_pages[2].lines.size(), 4u);
  for (const auto& page : doc_pages) EXPECT_TRUE(page.ended);
  // x is half an inch across at 300 units per inch, which is 150.
  EXPECT_EQ(doc_pages[0].lines[0].x, 150);
  EXPECT_EQ(doc_pages[0].lines[0].y, 100);
  EXPECT_EQ(doc_pages[0].lines[7].y, 800);
  // The ninth line opens page two back at the top margin.
  EXPECT_EQ(doc_pages[1].lines[0].text, "9");
  EXPECT_EQ(doc_pages[1].lines[0].y, 100);
  EXPECT_EQ(job.misuse, 0);
}

TEST(PrintLoop, PageMetricsEdges) {
  struct Case {
    const char* name;
    int lines;
    int printable_height;
    int line_height;
    std::vector<std::size_t> per_page;
  };
  // A line fits while its bottom stays within half an inch (100) of the printable height. With no
  // line height, lines are 20 apart: in 300 they start at 100 through 180, the last ending at 200,
  // so the sixth breaks the page. A height of 150 leaves no room, yet each page still takes one
  // line.
  const Case cases[] = {
      {"a full last page leaves no empty page", 16, 1000, 100, {8, 8}},
      {"no line height: 20 units", 5, 300, 0, {5}},
      {"no line height: 20 units, page break", 6, 300, 0, {5, 1}},
      {"no room between the margins: a line a page", 3, 150, 100, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakePrintJob job;
    job.pixels_per_inch_y = 200;
    job.printable_height = c.printable_height;
    job.line_height = c.line_height;
    bool aborted = false;
    PrintTextOnJob(job, Numbered(c.lines), "n", 1, aborted);
    std::vector<std::size_t> per_page;
    // Every page the job received must also be ended.
    for (const auto* page : job.AllPages()) {
      per_page.push_back(page->lines.size());
      EXPECT_TRUE(page->ended);
    }
    EXPECT_EQ(per_page, c.per_page);
  }
}

TEST(PrintLoop, EachCopyWalksTheTextAgainFromPageOne) {
  fakes::FakePrintJob job;
  SmallPages(job);
  bool aborted = false;
  std::vector<std::string> progress;
  PrintHooks hooks;
  hooks.copy_started = [&](int copy, int copies) {
    progress.push_back("copy " + std::to_string(copy) + "/" +
                       std::to_string(copies));
  };
  hooks.page_started = [&](int page) {
    progress.push_back("page " + std::to_string(page));
  };
  const PrintResult result =
      PrintTextOnJob(job, Numbered(10), "c", 2, aborted, hooks);
  // Each copy of ten lines takes 8 + 2 pages, 4 in all. Page numbers restart at 1 per copy inside
  // the one printer document.
  EXPECT_EQ(result.pages, 4);
  EXPECT_THAT(progress, ElementsAre("copy 1/2", "page 1", "page 2", "copy 2/2",
                                    "page 1", "page 2"));
  ASSERT_EQ(job.documents.size(), 1u);
  const auto pages = job.AllPages();
  ASSERT_EQ(pages.size(), 4u);
  // The third page, copy two's first, carries the same text as the first page.
  EXPECT_EQ(fakes::FakePrintJob::Texts(*pages[2]),
            fakes::FakePrintJob::Texts(*pages[0]));
  EXPECT_EQ(pages[3]->lines.size(), 2u);
}

TEST(PrintLoop, FailuresInTheirOrder) {
  struct Case {
    const char* name;
    bool abort_check;
    bool start;
    bool end;
    std::vector<PrintFailure> failures;
    std::size_t pages;
  };
  // In the end case both pages of the ten lines are printed before EndDocument fails. Every case
  // is marked abandoned, and the hook sees the same failures in the same order as the result.
  const Case cases[] = {
      {"abort check", true, false, false, {PrintFailure::kAbortCheck}, 0},
      {"start", false, true, false, {PrintFailure::kStartDocument}, 0},
      {"both",
       true,
       true,
       false,
       {PrintFailure::kAbortCheck, PrintFailure::kStartDocument},
       0},
      {"end", false, false, true, {PrintFailure::kEndDocument}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakePrintJob job;
    SmallPages(job);
    job.fail_abort_check = c.abort_check;
    job.fail_start_document = c.start;
    job.fail_end_document = c.end;
    bool aborted = false;
    std::vector<PrintFailure> reported;
    PrintHooks hooks;
    hooks.failed = [&](PrintFailure f) { reported.push_back(f); };
    const PrintResult result =
        PrintTextOnJob(job, Numbered(10), "f", 1, aborted, hooks);
    EXPECT_EQ(result.failures, c.failures);
    EXPECT_EQ(reported, c.failures);
    EXPECT_TRUE(result.abandoned);
    EXPECT_EQ(job.AllPages().size(), c.pages);
    if (c.abort_check && !c.start) {
      // The document is still started after the abort check failed.
      EXPECT_EQ(job.documents.size(), 1u);
      EXPECT_FALSE(job.documents[0].ended);
    }
  }
  // The failure numbers follow the order of the steps. The texts are pinned exactly as returned,
  // punctuation included.
  EXPECT_EQ(PrintFailureText(PrintFailure::kAbortCheck),
            "Printing Failed (1).");
  EXPECT_EQ(PrintFailureText(PrintFailure::kStartDocument),
            "Printing Failed (2).");
  EXPECT_EQ(PrintFailureText(PrintFailure::kEndDocument),
            "Printing Failed (3)");
}

TEST(PrintLoop, AbortCheckPumpsUntilAborted) {
  fakes::FakePrintJob job;
  SmallPages(job);
  bool aborted = false;
  int pumps = 0;
  PrintHooks hooks;
  hooks.pump = [&] { ++pumps; };
  // The fake sets the aborted flag just before drawing its fourth line. Three pumps are counted in
  // all, and the job ends abandoned with no failure recorded, though three copies were asked for.
  job.act_before_line = 4;
  job.action = [&] { aborted = true; };
  const PrintResult result =
      PrintTextOnJob(job, Numbered(10), "a", 3, aborted, hooks);
  EXPECT_EQ(pumps, 3);
  EXPECT_TRUE(job.abandoned());
  EXPECT_TRUE(result.abandoned);
  EXPECT_TRUE(result.failures.empty());
  // The rest of the copy is walked (and dropped); no further copy starts.
  EXPECT_EQ(job.lines_drawn(), 10);
  // The abandoned printer document is never ended.
  EXPECT_FALSE(job.documents[0].ended);
}

TEST(PrintLoop, CommandLinePrintOfTheMemoryList) {
  RadioDocument doc = Empty();
  Program(doc, 1, {});
  fakes::FakePrintJob job;
  const MemoryListPrintResult result =
      PrintMemoryListOnJob(job, doc, RadioModel::kFt11, "list.rdf", 2);
  EXPECT_TRUE(result.built);
  EXPECT_TRUE(result.print.failures.empty());
  const auto pages = job.AllPages();
  ASSERT_EQ(pages.size(), 2u);
  auto expected = Heading("FT-11 Memtrel file: list.rdf");
  // The expected channel line comes from FormatChannelPrintLine itself, so this checks how the
  // list is put together, not the columns.
  expected.push_back(*FormatChannelPrintLine(doc, 1));
  EXPECT_EQ(fakes::FakePrintJob::Texts(*pages[0]), expected);
  EXPECT_EQ(fakes::FakePrintJob::Texts(*pages[1]), expected);
}

}  // namespace
}  // namespace memtrel
