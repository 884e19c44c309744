// SPDX-License-Identifier: GPL-3.0-or-later
// Merging from another radio data file: loading (also hostile files), the
// filters, the room rules, both ways of placing channels, and the dialog.
#include "editing/merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "editing/merge_dialog.h"
#include "tests/editing/editing_fixture.h"
#include "tests/fakes/scratch_folder.h"

namespace memtrel::editing_tests {
namespace {

using fakes::FakeDialog;

// Takes the document by value, so building the channel summary changes only this copy. The
// returned bytes are the whole file image, summary included, that the merge parser reads.
std::vector<std::uint8_t> BytesOf(RadioDocument doc) {
  BuildChannelSummary(doc);
  return {doc.bytes.begin(), doc.bytes.end()};
}

// A parse failure is recorded through EXPECT_EQ, not ASSERT_EQ. The test goes on with whatever the
// parser left in the source, so one bad case does not stop the later checks.
MergeSource Load(const std::vector<std::uint8_t>& bytes) {
  MergeSource source;
  EXPECT_EQ(ParseMergeSource(bytes, source), MergeLoadError::kNone);
  return source;
}

// Channel numbers are 1-based, so channel 1's summary record starts at kSummaryOffset itself and
// channel j's starts j − 1 records later. It uses the fixed layout constants, not the offsets and
// sizes stored in the file's header.
std::uint8_t* SummaryOf(std::vector<std::uint8_t>& bytes, int j) {
  return bytes.data() + kSummaryOffset + kSummaryRecordSize * (j - 1);
}

// Writes little-endian, low byte first. For example, 885 (0x375) becomes 0x75 and then 0x03.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t v) {
  bytes[at] = v & 0xFF;
  bytes[at + 1] = v >> 8;
}

// Little-endian over four bytes: byte i holds bits 8i..8i+7, so 0x01020304 is written as 04 03 02
// 01.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = (v >> (8 * i)) & 0xFF;
}

// A source of the model with channels 1..n on 146.000 + j kHz (FT-11 band)
// or 440.000 + j kHz (FT-41 band), each commented "ch<j>".
std::vector<std::uint8_t> SourceWith(RadioModel model, int n,
                                     bool alpha_numeric = false) {
  RadioDocument doc = BlankOf(model);
  // A/N mode is switched on before any channel is programmed, so the channels are written into the
  // document in that mode.
  if (alpha_numeric) SetAlphaNumeric(doc);
  // For example, FT-11 with n = 3 gives channels on 146001, 146002 and 146003 kHz, commented "ch1"
  // to "ch3".
  const std::int32_t base = model == RadioModel::kFt11 ? 146000 : 440000;
  for (int j = 1; j <= n; ++j) {
    Program(doc, j, base + j);
    SetChannelComment(doc, j, "ch" + std::to_string(j));
  }
  return BytesOf(doc);
}

MergeRequest Request(int start, bool overwrite = false,
                     RadioModel model = RadioModel::kFt11) {
  // Only the start, the overwrite choice and the model are set; the filter and the other rules
  // keep their defaults.
  MergeRequest request;
  request.start_channel = start;
  request.overwrite = overwrite;
  request.rules.model = model;
  return request;
}

TEST(MergePlaceTest, FileOfTheFt11TakesTheVerbatimPathInBothModels) {
  RadioDocument source_doc = BlankOf(RadioModel::kFt11);
  // Page mode and a spare bit survive only a verbatim copy.
  Program(source_doc, 3, 146940, 0x48, kOffsetMinusBit | 0x01, 0x23);
  // Not scanned, with alpha text and a comment, so the checks below can see that the flags, the
  // alpha table and the comment table all follow the record.
  SetChannelScanned(source_doc, 3, false);
  SetChannelAlphaText(source_doc, 3, "RPT");
  SetChannelComment(source_doc, 3, "club");
  Program(source_doc, 4, 440500);  // FT-41 band
  // An FT-11 file is marked verbatim: its records are copied rather than rebuilt.
  const MergeSource source = Load(BytesOf(source_doc));
  EXPECT_TRUE(source.verbatim);

  RadioDocument target = BlankOf(RadioModel::kFt11);
  // Of the blank document's channel 1 and the programmed channels 3 and 4, the FT-41-band channel
  // 4 is not selected for an FT-11 target. Channel 1 goes to 10 and channel 3 to 11.
  MergeOutcome outcome = MergeChannels(target, source, Request(10));
  ASSERT_EQ(outcome.check, MergeCheck::kOk);
  EXPECT_EQ(outcome.placed, 2);  // channels 1 and 3
  // The first 10 record bytes of channel 11 must match source channel 3 byte for byte, page mode
  // and spare bit included.
  EXPECT_TRUE(std::equal(GetChannelRecord(target, 11),
                         GetChannelRecord(target, 11) + 10,
                         GetChannelRecord(source_doc, 3)));
  EXPECT_TRUE(IsChannelProgrammed(target, 11));
  EXPECT_FALSE(IsChannelScanned(target, 11));
  EXPECT_EQ(GetChannelAlphaText(target, 11), "RPT");
  EXPECT_EQ(GetChannelComment(target, 11), "club");
  // Nothing follows channel 11, because channel 4 was filtered out.
  EXPECT_FALSE(IsChannelProgrammed(target, 12));

  RadioDocument ft41 = BlankOf(RadioModel::kFt41);
  // For the FT-41 target the filter flips: only channel 4 is in band, so it alone lands on start
  // channel 20, still copied verbatim.
  outcome = MergeChannels(ft41, source, Request(20, false, RadioModel::kFt41));
  ASSERT_EQ(outcome.check, MergeCheck::kOk);
  EXPECT_EQ(outcome.placed, 1);
  EXPECT_TRUE(std::equal(GetChannelRecord(ft41, 20),
                         GetChannelRecord(ft41, 20) + 10,
                         GetChannelRecord(source_doc, 4)));
}

TEST(MergePlaceTest, FileOfTheFt41IsRebuiltFromItsSummary) {
  RadioDocument source_doc = BlankOf(RadioModel::kFt41);
  // Clears channel 1 so that only the six channels programmed below are in the source.
  ClearChannel(source_doc, 1);
  for (int j = 1; j <= 6; ++j) Program(source_doc, j, 440000, 0, 0, 0x30);
  // The summary is built here and then overwritten row by row. The rebuilt records can only come
  // from the rows, not from the programmed records.
  std::vector<std::uint8_t> bytes = BytesOf(source_doc);
  // Mirrors one summary record: flags at byte 0, receive at 2, transmit at 6 and tone at 10, 12
  // bytes in all.
  struct Row {
    std::uint8_t flags;
    std::uint32_t rx, tx;  // 10 Hz units
    std::uint16_t tone;
  };
  // Offset of the target below is 5000 kHz.
  const Row rows[] = {
      {0x01 | 0x10, 44000000, 43500000, 885},                // minus, matches
      {0x01 | 0x10, 44000000, 43400000, 885},                // minus, differs
      {0x01 | 0x20 | 0x02 | 0x04, 44000000, 44500000, 885},  // plus
      {0x01 | 0x30 | 0x08, 44000000, 44100000, 886},         // split, odd tone
      {0x01 | 0x20, 44000000, 44000000, 1000},               // plus, differs
      {0x01, 44012300, 44012300, 670},
  };
  for (int j = 1; j <= 6; ++j) {
    std::uint8_t* s = SummaryOf(bytes, j);
    s[0] = rows[j - 1].flags;
    // `s - bytes.data()` turns the record pointer back into an index for PutU32 and PutU16.
    PutU32(bytes, s - bytes.data() + 2, rows[j - 1].rx);
    PutU32(bytes, s - bytes.data() + 6, rows[j - 1].tx);
    PutU16(bytes, s - bytes.data() + 10, rows[j - 1].tone);
  }
  const MergeSource source = Load(bytes);
  // An FT-41 file is not verbatim, so each channel is rebuilt from its summary row.
  EXPECT_FALSE(source.verbatim);

  RadioDocument target = BlankOf(RadioModel::kFt41);
  SetRepeaterOffset(target, 5000);
  // Keeps the low nibble of that byte and puts 3 in the high nibble. Every rebuilt record below is
  // expected to carry 0x33 in its byte 1.
  target.bytes[kTuneStepWordOffset + 1] = static_cast<std::uint8_t>(
      (target.bytes[kTuneStepWordOffset + 1] & 0x0F) | 0x30);
  ASSERT_EQ(MergeChannels(target, source, Request(2, false, RadioModel::kFt41))
                .placed,
            6);
  // Traced per row. Row 1 (minus, 440000 − 435000 = 5000 kHz, equal to the target's offset) keeps
  // 0x10 in byte 8, and row 3 (plus, 5000) keeps 0x20. Rows 2 (6000 kHz) and 5 (0) come out as
  // 0x40, like the split row 4. Simplex row 6 gets 0x00.
  const std::uint8_t expected_byte8[] = {0x10, 0x40, 0x20, 0x40, 0x40, 0x00};
  // Tone 885 yields 8 and 1000 yields 12, while the odd 886 and 670 yield 0. Row 3's flags
  // 0x02|0x04 add 0xC0.
  const std::uint8_t expected_byte0[] = {8, 8, 8 | 0xC0, 0, 12, 0};
  for (int i = 0; i < 6; ++i) {
    const std::uint8_t* record = GetChannelRecord(target, 2 + i);
    EXPECT_EQ(record[8], expected_byte8[i]) << i;
    EXPECT_EQ(record[0], expected_byte0[i]) << i;
    EXPECT_EQ(record[1], 0x33) << i;
    EXPECT_EQ(record[9], 0x00) << i;  // no page mode
    EXPECT_TRUE(IsChannelVisible(target, 2 + i));
  }
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(target, 2)), 440000);
  // Channel 3 holds row 2. Its 434000 kHz transmit frequency is kept as packed BCD in bytes 5..,
  // since its shift does not match the offset.
  EXPECT_EQ(UnpackBcd(GetChannelRecord(target, 3) + 5, 6), 434000);
  // Row 6's receive value 44012300 is in 10 Hz units, which is 440123 kHz.
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(target, 7)), 440123);
  // Channel 5 holds row 4, whose flag 0x08 leaves it unscanned. Channel 2 (row 1) has no such
  // flag.
  EXPECT_FALSE(IsChannelScanned(target, 5));
  EXPECT_TRUE(IsChannelScanned(target, 2));
}

TEST(MergePlaceTest, AlphaModeTargets) {
  // Verbatim from a source without A/N mode: alpha table copied, no radio
  // alpha text.
  RadioDocument plain = BlankOf(RadioModel::kFt11);
  Program(plain, 2, 146000);
  SetChannelAlphaText(plain, 2, "HOME");
  RadioDocument target = BlankOf(RadioModel::kFt11);
  SetAlphaNumeric(target);
  // Target channel 5 already has radio alpha set. The overwrite below must clear it, because
  // source channel 1 lands there.
  SetRadioAlpha(target, 5, true);
  ASSERT_EQ(
      MergeChannels(target, Load(BytesOf(plain)), Request(5, true)).placed, 2);
  EXPECT_EQ(GetChannelAlphaText(target, 6), "HOME");
  EXPECT_FALSE(HasRadioAlpha(target, 6));
  // The radio alpha bytes after channel 6's record are expected to equal the encoding of empty
  // text.
  std::uint8_t filler[7];
  EncodeAlpha(filler, "", 14);
  EXPECT_TRUE(std::equal(filler, filler + 7,
                         GetChannelRecord(target, 6) + kChannelRecordSize));

  // Verbatim from an A/N source: the radio alpha text comes along.
  RadioDocument alpha = BlankOf(RadioModel::kFt11);
  SetAlphaNumeric(alpha);
  Program(alpha, 2, 146000);
  // Writes the radio alpha text straight into the bytes that follow channel 2's 10-byte record.
  EncodeAlpha(GetChannelRecord(alpha, 2) + kChannelRecordSize, "RPT", 14);
  SetRadioAlpha(alpha, 2, true);
  RadioDocument target2 = BlankOf(RadioModel::kFt11);
  SetAlphaNumeric(target2);
  // Channel 1 goes to 10 and channel 2 to 11, which must arrive with its radio alpha text.
  MergeChannels(target2, Load(BytesOf(alpha)), Request(10));
  EXPECT_TRUE(HasRadioAlpha(target2, 11));
  AlphaText text{};
  DecodeAlpha(text, GetChannelRecord(target2, 11) + kChannelRecordSize);
  EXPECT_STREQ(text.data(), "RPT");

  // Rebuilt into A/N mode: the source's alpha text is encoded.
  RadioDocument ft41 = BlankOf(RadioModel::kFt41);
  ClearChannel(ft41, 1);
  // The FT-41 file's channel 1 is put in the FT-11 band, so an FT-11 target selects it.
  Program(ft41, 1, 146000);
  SetChannelAlphaText(ft41, 1, "ABC");
  RadioDocument target3 = BlankOf(RadioModel::kFt11);
  SetAlphaNumeric(target3);
  // The rebuilt channel lands on 3. The alpha table's "ABC" is encoded into the radio alpha area,
  // because the target is in A/N mode.
  MergeChannels(target3, Load(BytesOf(ft41)), Request(3));
  EXPECT_TRUE(HasRadioAlpha(target3, 3));
  DecodeAlpha(text, GetChannelRecord(target3, 3) + kChannelRecordSize);
  EXPECT_STREQ(text.data(), "ABC");
}

TEST(MergeFilterTest, AvailabilityAndTheHamBand) {
  RadioDocument doc = BlankOf(RadioModel::kFt41);
  ClearChannel(doc, 1);
  const std::int32_t khz[] = {99995,  100000, 144000, 148000, 148005,
                              180000, 420000, 470000, 59995,  999995};
  for (int j = 1; j <= 10; ++j) Program(doc, j, khz[j - 1]);
  // Channel 11 is cleared, so it must be neither available nor selected.
  ClearChannel(doc, 11);
  const MergeSource source = Load(BytesOf(doc));
  struct Case {
    RadioModel model;
    bool any;
    bool ham;
    std::vector<bool> selected;  // channels 1..10
  };
  // With any frequency allowed, every channel but 59995 kHz is selected, even 999995. Without it,
  // FT-11 takes 100000..180000 and FT-41 takes 420000 and 470000, and ham-only narrows FT-11 to
  // 144000..148000 and FT-41 to none.
  const Case cases[] = {
      {RadioModel::kFt11,
       false,
       false,
       {false, true, true, true, true, true, false, false, false, false}},
      {RadioModel::kFt11,
       false,
       true,
       {false, false, true, true, false, false, false, false, false, false}},
      {RadioModel::kFt41,
       false,
       false,
       {false, false, false, false, false, false, true, true, false, false}},
      {RadioModel::kFt41,
       false,
       true,
       {false, false, false, false, false, false, false, false, false, false}},
      {RadioModel::kFt41,
       true,
       false,
       {true, true, true, true, true, true, true, true, false, true}},
  };
  for (const Case& c : cases) {
    MergeFilter filter;
    filter.ham_only = c.ham;
    for (int j = 1; j <= 10; ++j) {
      EXPECT_EQ(IsSourceChannelSelected(source, j, filter, {c.model, c.any}),
                c.selected[j - 1])
          << "model " << static_cast<int>(c.model) << " any " << c.any
          << " ham " << c.ham << " channel " << j;
    }
  }
  // Channel 0 and channel 151 lie outside 1..150, and channel 11 is unprogrammed.
  EXPECT_FALSE(IsSourceChannelAvailable(source, 0, {}));
  EXPECT_FALSE(IsSourceChannelAvailable(source, 151, {}));
  EXPECT_FALSE(IsSourceChannelAvailable(source, 11, {}));
}

TEST(MergeFilterTest, KeyMatchesAnywhereWithoutRegardToCase) {
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  const char* comments[] = {"REPEATER north", "the Repeater", "x repeater",
                            "simplex", ""};
  for (int j = 1; j <= 5; ++j) {
    Program(doc, j, 146000 + j);
    SetChannelComment(doc, j, comments[j - 1]);
  }
  const MergeSource source = Load(BytesOf(doc));
  MergeFilter filter;
  filter.key = "repeater";
  // The key is ignored until use_key is set, so all five programmed channels count.
  EXPECT_EQ(CountSelectedChannels(source, filter, {}), 5);  // key off
  filter.use_key = true;
  // "REPEATER north", "the Repeater" and "x repeater" match with case ignored and the key anywhere
  // in the comment. "simplex" and the empty comment do not.
  EXPECT_EQ(CountSelectedChannels(source, filter, {}), 3);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_TRUE(IsSourceChannelSelected(source, j, filter, {})) << j;
  }
  // An empty key matches every comment, even with use_key on.
  filter.key = "";
  EXPECT_EQ(CountSelectedChannels(source, filter, {}), 5);
}

TEST(MergeRoomTest, FreeRunsAndTheProposedStart) {
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  for (int k = 1; k <= 150; ++k) Program(doc, k, 146000);
  // With no channel free the proposal falls back to channel 1.
  EXPECT_EQ(FindLargestFreeRun(doc), 1);  // full
  EXPECT_EQ(CountFreeChannels(doc, 5, true), 0);
  for (int k : {10, 11, 12, 40, 41, 42}) ClearChannel(doc, k);
  // Runs 10..12 and 40..42 are both three long, so the first one found wins.
  EXPECT_EQ(FindLargestFreeRun(doc), 10);  // the first of equal runs
  ClearChannel(doc, 43);
  // Freeing 43 makes 40..43 the longest run.
  EXPECT_EQ(FindLargestFreeRun(doc), 40);
  EXPECT_EQ(CountFreeChannels(doc, 40, false), 4);
  // Band edges count only when asked for, and never for the proposal.
  for (int k = 140; k <= 150; ++k) ClearChannel(doc, k);
  // With edges off, only 140..146 count (7). With edges on, 147..150 are added (11), yet the
  // proposed start stays 140.
  EXPECT_EQ(CountFreeChannels(doc, 140, false), 7);
  EXPECT_EQ(CountFreeChannels(doc, 140, true), 11);
  EXPECT_EQ(FindLargestFreeRun(doc), 140);
  // A start past the last channel has no room.
  EXPECT_EQ(CountFreeChannels(doc, 151, true), 0);
}

TEST(MergeRoomTest, ChecksInTheirOrder) {
  // A three-channel FT-11 source used by every case. `full` is a blank FT-11 document whose
  // channel 1 is programmed.
  const MergeSource three = Load(SourceWith(RadioModel::kFt11, 3));
  RadioDocument full = BlankOf(RadioModel::kFt11);
  RadioDocument alpha = BlankOf(RadioModel::kFt11);
  SetAlphaNumeric(alpha);
  struct Case {
    const RadioDocument* doc;
    int start;
    bool overwrite;
    MergeCheck check;
  };
  // Starting on the last channel is refused in both modes: 150 plainly, 75 in A/N mode. Room is
  // checked only after that, so 149 and 74 fail for want of a third free channel.
  const Case cases[] = {
      {&full, 0, false, MergeCheck::kIllegalStartChannel},
      {&full, 150, true, MergeCheck::kIllegalStartChannel},
      {&full, 149, false, MergeCheck::kNoRoom},  // U1 and U2: two free
      {&full, 148, false, MergeCheck::kOk},      // L2, U1, U2
      {&full, 149, true, MergeCheck::kNoRoom},
      {&full, 148, true, MergeCheck::kOk},
      {&full, 1, false, MergeCheck::kNoRoom},  // channel 1 is programmed
      {&full, 1, true, MergeCheck::kOk},
      {&alpha, 74, true, MergeCheck::kNoRoom},
      {&alpha, 75, true, MergeCheck::kIllegalStartChannel},
      {&alpha, 73, true, MergeCheck::kOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckMerge(*c.doc, three, Request(c.start, c.overwrite)), c.check)
        << c.start << " " << c.overwrite;
  }
  const MergeSource none = Load(SourceWith(RadioModel::kFt41, 3));
  // The start channel is checked before the selection, so start 0 reports an illegal start even
  // though nothing is selected.
  EXPECT_EQ(CheckMerge(full, none, Request(0)),
            MergeCheck::kIllegalStartChannel);
  // The FT-41-band source has nothing an FT-11 target selects.
  EXPECT_EQ(CheckMerge(full, none, Request(5)), MergeCheck::kNothingSelected);

  // A merge that fills the band edges when the free run reaches them.
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  // From 148 the three channels fill 148, 149 and 150, so "ch3" ends on 150.
  ASSERT_EQ(MergeChannels(doc, three, Request(148)).placed, 3);
  EXPECT_EQ(GetChannelComment(doc, 150), "ch3");
  // A second identical merge without overwrite finds those channels taken.
  EXPECT_EQ(MergeChannels(doc, three, Request(148)).check, MergeCheck::kNoRoom);
}

// Files and the hostile corpus.
class MergeFileTest : public EditingTest {
 protected:
  // Writes the bytes as a binary file under the scratch folder and returns its full path for the
  // file dialog.
  std::string Write(const std::string& name,
                    const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder_.File(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  fakes::ScratchFolder folder_;
};

TEST_F(MergeFileTest, LoadFailuresShowTheirMessages) {
  std::vector<std::uint8_t> good = SourceWith(RadioModel::kFt11, 2);
  std::vector<std::uint8_t> bad_magic = good;
  // Changing byte 3 of the signature is enough to refuse the file as not a radio data file.
  bad_magic[3] = 'X';
  std::vector<std::uint8_t> huge = good;
  // A document size field of 65536 is refused with the same message as a bad signature.
  PutU32(huge, kDocumentSizeOffset, 65536);
  std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string message;  // "%s" stands for the path
  };
  const std::vector<Case> cases = {
      {"header.rdf",
       {good.begin(), good.begin() + 179},
       "Not a radio data file:\n%s"},
      {"magic.rdf", bad_magic, "Not a radio data file:\n%s"},
      {"huge.rdf", huge, "Not a radio data file:\n%s"},
      {"short.rdf", shorter, "Radio data file has invalid format"},
  };
  for (const Case& c : cases) {
    ui_.messages.clear();
    const std::string path = Write(c.name, c.bytes);
    ui_.ChooseFile(platform::FileChoice{path, c.name});
    EXPECT_FALSE(ReadMergeSource(app_).has_value()) << c.name;
    ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
    std::string expected = c.message;
    // Only the first "%s" is replaced by the path.
    if (auto at = expected.find("%s"); at != std::string::npos) {
      expected.replace(at, 2, path);
    }
    EXPECT_EQ(ui_.messages[0].text, expected);
    EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kStop);
    EXPECT_EQ(ui_.messages[0].caption, "FT-11 Memtrel");
  }
  ui_.messages.clear();
  const std::string missing = folder_.File("missing.rdf");
  ui_.ChooseFile(platform::FileChoice{missing, "missing.rdf"});
  EXPECT_FALSE(ReadMergeSource(app_).has_value());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Cannot open file:\n" + missing);
  // What is not a regular file is refused at once; a FIFO would otherwise
  // wait for a writer for ever.
  const std::string fifo = folder_.File("pipe.rdf");
  // The FIFO and the scratch folder itself are both non-regular files. The read must refuse them
  // with "Cannot open file" and not block.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, folder_.path().string()}) {
    ui_.messages.clear();
    ui_.ChooseFile(platform::FileChoice{path, "pipe.rdf"});
    EXPECT_FALSE(ReadMergeSource(app_).has_value());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Cannot open file:\n" + path);
  }

  // Cancelling the file dialog: nothing, silently.
  ui_.messages.clear();
  // No file choice is queued, so the file dialog counts as cancelled. The options it was opened
  // with are still recorded for the checks below.
  app_.data_dir = "/data/radios";
  EXPECT_FALSE(ReadMergeSource(app_).has_value());
  EXPECT_TRUE(ui_.messages.empty());
  const platform::FileDialogOptions& options = ui_.file_dialogs.back().options;
  EXPECT_EQ(options.title, "Radio File for Merge");
  ASSERT_EQ(options.filters.size(), 2u);
  EXPECT_EQ(options.filters[0].description, "Radio Files (*.rdf)");
  EXPECT_EQ(options.filters[1].pattern, "*.*");
  EXPECT_EQ(options.initial_directory, "/data/radios");
  EXPECT_EQ(options.default_extension, "rdf");
  EXPECT_TRUE(options.file_must_exist);

  // A file longer than its size field loads the size alone.
  std::vector<std::uint8_t> longer = good;
  // 5000 extra bytes of 0xEE are dropped: the source keeps exactly kDocumentSize bytes and still
  // loads as a verbatim FT-11 file.
  longer.resize(good.size() + 5000, 0xEE);
  ui_.ChooseFile(platform::FileChoice{Write("long.rdf", longer), "long.rdf"});
  const std::optional<MergeSource> source = ReadMergeSource(app_);
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->bytes.size(), kDocumentSize);
  EXPECT_TRUE(source->verbatim);
}

// Every entry the merge reads lies inside the loaded bytes, and a merge of
// everything runs without reaching outside (the sanitizers watch).
void ExpectSafe(const std::string& name,
                const std::vector<std::uint8_t>& bytes) {
  MergeSource source;
  // Files that do not load are not examined further.
  if (ParseMergeSource(bytes, source) != MergeLoadError::kNone) return;
  const std::size_t size = source.bytes.size();
  ASSERT_LE(size, bytes.size()) << name;
  for (int j = 1; j <= source.count; ++j) {
    // A summary record is 12 bytes, an alpha entry at most 7 and a comment at most 80. Each
    // channel's entry must end inside the loaded bytes.
    ASSERT_LE(SourceSummaryRecord(source, j) + 12, source.bytes.data() + size)
        << name << " " << j;
    ASSERT_LE(SourceAlphaText(source, j) +
                  std::min<std::size_t>(source.alpha_size, 7),
              source.bytes.data() + size)
        << name;
    ASSERT_LE(SourceComment(source, j) +
                  std::min<std::size_t>(source.comment_size, 80),
              source.bytes.data() + size)
        << name;
  }
  for (RadioModel model : {RadioModel::kFt11, RadioModel::kFt41}) {
    for (bool alpha : {false, true}) {
      RadioDocument target = BlankOf(model);
      if (alpha) SetAlphaNumeric(target);
      MergeRequest request = Request(1, true, model);
      // Allowing any frequency, overwriting from channel 1 and matching a one-letter key push as
      // many channels as possible through the merge in all four target kinds.
      request.rules.allow_any_frequency = true;
      request.filter.use_key = true;
      request.filter.key = "C";
      CountSelectedChannels(source, request.filter, request.rules);
      MergeChannels(target, source, request);
    }
  }
}

TEST(MergeHostileTest, HeadersThatDisagreeWithTheFile) {
  const std::vector<std::uint8_t> good = SourceWith(RadioModel::kFt11, 150);
  struct Mutation {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    bool loads;
    int count;  // expected count when loaded, -1: any
  };
  // Builds a mutation that writes one little-endian header field, so each case below is a single
  // line.
  auto u16 = [](std::size_t at, std::uint16_t v) {
    return [=](std::vector<std::uint8_t>& b) { PutU16(b, at, v); };
  };
  auto u32 = [](std::size_t at, std::uint32_t v) {
    return [=](std::vector<std::uint8_t>& b) { PutU32(b, at, v); };
  };
  // Expectations per case: an oversized count is clipped to 150, and entries that cannot fit give
  // 0 channels. A record size of 0 or a comment size of 32768 is refused, while 32767 loads 1
  // channel. A document size of 100 is refused, while 180 loads with 0 channels. -1 accepts any
  // count.
  const std::vector<Mutation> mutations = {
      {"unchanged", [](auto&) {}, true, 150},
      {"count 65535", u16(kChannelCountOffset, 65535), true, 150},
      {"count 0", u16(kChannelCountOffset, 0), true, 0},
      {"summary at the end", u32(kSummaryOffsetOffset, 9880), true, 0},
      {"summary high bits", u32(kSummaryOffsetOffset, 0x10000 + 180), true,
       150},
      {"comment near the end", u32(kCommentOffsetOffset, 9882 - 32 * 10), true,
       -1},
      {"alpha past the end", u32(kAlphaOffsetOffset, 0xFFFF), true, 0},
      {"summary size 0", u16(kSummaryRecordSizeOffset, 0), false, 0},
      {"alpha size 0", u16(kAlphaRecordSizeOffset, 0), false, 0},
      {"comment size 32768", u16(kCommentRecordSizeOffset, 32768), false, 0},
      {"comment size 32767", u16(kCommentRecordSizeOffset, 32767), true, 1},
      {"summary size 1", u16(kSummaryRecordSizeOffset, 1), true, 150},
      {"alpha size 1", u16(kAlphaRecordSizeOffset, 1), true, 150},
      {"comment size 1", u16(kCommentRecordSizeOffset, 1), true, 150},
      {"document size 100", u32(kDocumentSizeOffset, 100), false, 0},
      {"document size 180", u32(kDocumentSizeOffset, 180), true, 0},
      {"document size 2000", u32(kDocumentSizeOffset, 2000), true, -1},
      {"not the FT-11 layout", u32(kImageOffsetOffset, 1981), true, 150},
  };
  for (const Mutation& m : mutations) {
    std::vector<std::uint8_t> bytes = good;
    m.change(bytes);
    MergeSource source;
    const MergeLoadError error = ParseMergeSource(bytes, source);
    EXPECT_EQ(error == MergeLoadError::kNone, m.loads) << m.name;
    if (m.loads && m.count >= 0) {
      EXPECT_EQ(source.count, m.count) << m.name;
    }
    // Every mutation, loaded or not, is also run through ExpectSafe.
    ExpectSafe(m.name, bytes);
  }
  // A verbatim source whose header claims more channels than its A/N mode
  // holds: clipped to its own 75.
  std::vector<std::uint8_t> alpha = SourceWith(RadioModel::kFt11, 70, true);
  // A/N mode holds 75 channels, so the claim of 150 is cut to 75.
  PutU16(alpha, kChannelCountOffset, 150);
  EXPECT_EQ(Load(alpha).count, 75);
  ExpectSafe("alpha 150", alpha);
}

TEST(MergeHostileTest, TruncatedAndRandomFiles) {
  const std::vector<std::uint8_t> good = SourceWith(RadioModel::kFt11, 150);
  // Every length up to kDocumentSize − 1 must be refused, from empty, through the 180-byte header
  // boundary, to one byte short.
  for (std::size_t length :
       {std::size_t{0}, std::size_t{3}, std::size_t{179}, std::size_t{180},
        std::size_t{181}, std::size_t{4000}, kDocumentSize - 1}) {
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + length);
    MergeSource source;
    EXPECT_NE(ParseMergeSource(bytes, source), MergeLoadError::kNone) << length;
  }
  // Headers of noise behind a valid signature.
  std::uint32_t seed = 12345;
  // A fixed-seed linear congruential generator, so every run gets the same noise. Each call
  // returns bits 16..23 of the new seed.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bytes = good;
    // Rounds cycle through files of exactly kDocumentSize bytes, 5000 bytes longer and 10000 bytes
    // longer.
    bytes.resize(kDocumentSize + (round % 3) * 5000);
    for (std::size_t i = 12; i < 80; ++i) bytes[i] = next();
    // On even rounds the size field becomes a multiple of 40 between 0 and 10200.
    if (round % 2 == 0) PutU32(bytes, kDocumentSizeOffset, next() * 40u);
    // Bytes 180..399 are noise as well, so records reached through the noisy header hold garbage
    // too.
    for (std::size_t i = 180; i < 400; ++i) bytes[i] = next();
    ExpectSafe("noise " + std::to_string(round), bytes);
  }
}

// The dialog.
class MergeDialogTest : public MergeFileTest {
 protected:
  void SetUp() override {
    MergeFileTest::SetUp();
    // Messages from the dialog are expected to be owned by this window.
    app_.main_window = &window_;
  }
  // Runs the command with a file and a dialog script.
  void Merge(const std::vector<std::uint8_t>& bytes,
             const std::function<void(FakeDialog&)>& script) {
    // The file choice and the dialog script are queued before MergeMemories runs, in the order the
    // command uses them.
    ui_.ChooseFile(platform::FileChoice{Write("src.rdf", bytes), "src.rdf"});
    ui_.ScriptDialog(script);
    MergeMemories(app_);
  }
  fakes::FakeMainWindow window_;
};

TEST_F(MergeDialogTest, ShowsTheSourceAndRecountsWithTheFilters) {
  RadioDocument source_doc = BlankOf(RadioModel::kFt11);
  Program(source_doc, 2, 145500);
  SetChannelComment(source_doc, 2, "Local Repeater");
  Program(source_doc, 3, 150000);
  Program(source_doc, 4, 440000);  // not available on the FT-11
  // Target channels 1 and 2 are taken, so the largest free run, and so the proposed start, begins
  // at 3.
  Program(app_.document, 2, 146000);
  Merge(BytesOf(source_doc), [&](FakeDialog& d) {
    d.SetAutoCheck(kMergeUseKey);
    d.SetAutoCheck(kMergeHamOnly);
    EXPECT_EQ(d.GetText(kMergeRadioType), "Radio Type: Yaesu FT-11");
    // Source channels 1, 2 and 3 are available to an FT-11; the 440000 kHz channel 4 is not.
    EXPECT_EQ(d.GetText(kMergeAvailable), "3");
    EXPECT_EQ(d.GetText(kMergeSelected), "3");
    EXPECT_EQ(d.GetText(kMergeStart), "3");  // the largest free run
    EXPECT_EQ(d.control(kMergeKey).limit, 31);
    d.Type(kMergeKey, "repeat");
    EXPECT_EQ(d.GetText(kMergeSelected), "3");  // key not in use
    d.Click(kMergeUseKey);
    // With use_key on, "repeat" matches only "Local Repeater".
    EXPECT_EQ(d.GetText(kMergeSelected), "1");
    d.Type(kMergeKey, "");
    EXPECT_EQ(d.GetText(kMergeSelected), "3");
    d.Type(kMergeKey, "LOCAL");
    d.Click(kMergeHamOnly);
    EXPECT_EQ(d.GetText(kMergeSelected), "1");
    d.Click(kMergeUseKey);
    // With the key off but ham-only on, channels 1 and 2 remain; 150000 kHz falls outside the ham
    // band.
    EXPECT_EQ(d.GetText(kMergeSelected), "2");
    // 998 opens help for context 110, and then 2 cancels without merging.
    d.Click(998);
    d.Click(2);
  });
  EXPECT_EQ(ui_.help_calls.back().context, 110);
  EXPECT_FALSE(app_.changed);
  // The options live for the run.
  EXPECT_EQ(app_.merge_options.key, "LOCAL");
  EXPECT_TRUE(app_.merge_options.ham_only);
  EXPECT_FALSE(app_.merge_options.use_key);
  // The second run opens with the key, ham-only and selection count the first run left behind.
  Merge(BytesOf(source_doc), [&](FakeDialog& d) {
    EXPECT_EQ(d.GetText(kMergeKey), "LOCAL");
    EXPECT_TRUE(d.IsChecked(kMergeHamOnly));
    EXPECT_EQ(d.GetText(kMergeSelected), "2");
  });
}

TEST_F(MergeDialogTest, OkMessagesAndTheMerge) {
  const std::vector<std::uint8_t> bytes = SourceWith(RadioModel::kFt11, 3);
  Merge(bytes, [&](FakeDialog& d) {
    d.SetAutoCheck(kMergeOverwrite);
    // Zero, the last channel, text, a negative number and an empty field are each refused. The
    // dialog stays open and focus returns to the start box.
    for (const char* start : {"0", "150", "x", "-1", ""}) {
      ui_.messages.clear();
      d.SetText(kMergeStart, start);
      d.Click(1);
      EXPECT_FALSE(d.ended()) << start;
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_EQ(ui_.messages[0].text, "Illegal Start Channel");
      EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kStop);
      EXPECT_EQ(ui_.messages[0].owner, &window_);
      EXPECT_EQ(d.focus(), kMergeStart);
    }
    ui_.messages.clear();
    // Without overwrite, starting at 149 leaves only two free channels for three.
    d.SetText(kMergeStart, "149");
    d.Click(1);
    EXPECT_FALSE(d.ended());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "Cannot fit selected memories.\nUse lower start channel, and/or "
              "select overwrite.");
    d.SetText(kMergeStart, "148");
    d.Click(kMergeOverwrite);
    // The merge is accepted and the dialog ends with result 0.
    d.Click(1);
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.result(), 0);
  });
  EXPECT_TRUE(app_.changed);
  EXPECT_TRUE(app_.merge_options.overwrite);
  EXPECT_EQ(GetChannelComment(app_.document, 148), "ch1");
  EXPECT_EQ(GetChannelComment(app_.document, 150), "ch3");

  // Nothing selected: the information message, and the dialog closes.
  app_.changed = false;
  // A copy of the document, to show that the refused merge below changes nothing.
  const RadioDocument before = app_.document;
  ui_.messages.clear();
  // An FT-41-band source selects nothing for this FT-11 document. OK then ends the dialog with −1
  // and shows an information message, not a stop.
  Merge(SourceWith(RadioModel::kFt41, 3), [&](FakeDialog& d) {
    d.Click(1);
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.result(), -1);
  });
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "No memories selected for merge");
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kInformation);
  EXPECT_FALSE(app_.changed);
  EXPECT_TRUE(app_.document == before);
}

TEST_F(MergeDialogTest, NoDialogWithoutASource) {
  // No file choice is queued, so the command stops before any dialog or message.
  MergeMemories(app_);  // file dialog cancelled
  EXPECT_TRUE(ui_.modal_dialogs.empty());
  EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
}  // namespace memtrel::editing_tests
