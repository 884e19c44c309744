// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/channels.h"

#include <gtest/gtest.h>

#include <string>

#include "document/codecs.h"
#include "test_support.h"

namespace memtrel {
namespace {

// Fixture holding one document, rebuilt by SetUp as a blank RadioModel::kFt11 image before every
// test, so no test sees another's edits.
class ChannelsTest : public ::testing::Test {
 protected:
  // The blank image leaves the alpha-numeric bit off, so each test starts with 150 channels; the
  // later tests rely on channel 1 being programmed in it.
  void SetUp() override { BlankDocument(doc_, RadioModel::kFt11); }

  void SetAlphaNumericMode() {
    // Setting this bit halves the count to 75: afterwards channels 76 to 150 have no record and no
    // label, so any channel above 75 must be programmed before this call.
    doc_.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
  }

  // Writes a programmed, scanned, visible channel at rx_khz with the given
  // tone byte and offset-kind byte.
  void Program(int k, std::int32_t rx_khz, std::uint8_t tone_byte = 0x3F,
               std::uint8_t offset_byte = 0) {
    std::uint8_t* record = GetChannelRecord(doc_, k);
    // ASSERT_NE in a void helper returns only from the helper, so the calling test goes on even
    // when the channel number has no record.
    ASSERT_NE(record, nullptr) << k;
    record[0] = tone_byte;
    record[1] = 0x00;
    // Receive frequency as six BCD digits in bytes 2 to 4, e.g. 146520 gives 14 65 20.
    PackBcd(record + 2, rx_khz, 6);
    // The same value goes into the transmit bytes 5 to 7, so a channel switched to the
    // separate-transmit kind still transmits on its receive frequency unless a test overwrites
    // them.
    PackBcd(record + 5, rx_khz, 6);
    // Byte 8 picks the offset kind; TransmitFrequencyOfEachOffsetKind checks which bits count.
    record[8] = offset_byte;
    record[9] = 0;
    SetChannelProgrammed(doc_, k, true);
    SetChannelScanned(doc_, k, true);
    SetChannelVisible(doc_, k, true);
  }

  RadioDocument doc_;
};

TEST_F(ChannelsTest, CountAndLabelsInBothModes) {
  struct Case {
    int k;
    const char* label;
  };
  EXPECT_EQ(GetChannelCount(doc_), 150);
  // The last four channels take the letter labels; zero, negative and too-high numbers give an
  // empty label rather than failing.
  const Case normal[] = {{1, "1"},    {146, "146"}, {147, "L1"},
                         {148, "L2"}, {149, "U1"},  {150, "U2"},
                         {151, ""},   {0, ""},      {-1, ""}};
  for (const Case& c : normal) EXPECT_EQ(GetChannelLabel(doc_, c.k), c.label);

  SetAlphaNumericMode();
  EXPECT_EQ(GetChannelCount(doc_), 75);
  // In A/N mode the letters move down: 71 channels are numbered and 72 to 75 become L1, L2, U1,
  // U2.
  const Case alpha[] = {{71, "71"}, {72, "L1"}, {73, "L2"},
                        {74, "U1"}, {75, "U2"}, {76, ""}};
  for (const Case& c : alpha) EXPECT_EQ(GetChannelLabel(doc_, c.k), c.label);
}

TEST_F(ChannelsTest, RecordLocations) {
  struct Case {
    int k;
    std::size_t offset;
  };
  // Records are 10 bytes in 20-byte pairs: channel k up to 75 sits at 2476 + 20(k-1), and channel
  // 75 + j fills the second half of pair j at 2486 + 20(j-1). E.g. 75 gives 2476 + 1480 = 3956 and
  // 150 gives 3966.
  const Case cases[] = {{1, 2476},  {2, 2496},  {75, 3956},
                        {76, 2486}, {77, 2506}, {150, 3966}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetChannelRecord(doc_, c.k), doc_.data() + c.offset) << c.k;
  }
  EXPECT_EQ(GetChannelRecord(doc_, 0), nullptr);
  EXPECT_EQ(GetChannelRecord(doc_, 151), nullptr);

  SetAlphaNumericMode();
  EXPECT_EQ(GetChannelRecord(doc_, 75), doc_.data() + 3956);
  // The second halves still exist as bytes in A/N mode, but no channel number reaches them.
  EXPECT_EQ(GetChannelRecord(doc_, 76), nullptr);
}

TEST_F(ChannelsTest, MapBitsTouchExactlyTheirBit) {
  struct Map {
    std::size_t offset;
    bool (*get)(const RadioDocument&, int);
    void (*set)(RadioDocument&, int, bool);
  };
  // The three maps share one bit layout at different offsets, so one table of getters and setters
  // drives all of them.
  const Map maps[] = {
      {kProgrammedMapOffset, IsChannelProgrammed, SetChannelProgrammed},
      {kScanMapOffset, IsChannelScanned, SetChannelScanned},
      {kVisibleMapOffset, IsChannelVisible, SetChannelVisible},
  };
  struct Case {
    int k;
    std::size_t byte;
    std::uint8_t bit;
  };
  // Worked bits: channel 1 is the top bit of byte 0, and 75 is bit 74, byte 9, mask 0x80 >> 2 =
  // 0x20; the second half starts at byte 11, so 76 is byte 11 0x80 and 150 is byte 20 0x20.
  const Case cases[] = {{1, 0, 0x80},  {8, 0, 0x01},   {9, 1, 0x80},
                        {75, 9, 0x20}, {76, 11, 0x80}, {150, 20, 0x20}};
  for (const Map& map : maps) {
    for (const Case& c : cases) {
      RadioDocument doc;
      // All zeros keeps the alpha-numeric bit off, so channels 76 to 150 are valid here.
      doc.bytes.fill(0);
      map.set(doc, c.k, true);
      RadioDocument expected;
      expected.bytes[map.offset + c.byte] = c.bit;
      EXPECT_EQ(doc, expected) << "map " << map.offset << " channel " << c.k;
      EXPECT_TRUE(map.get(doc, c.k));

      // Second pass: clearing one bit in an all-ones document must leave every other bit set.
      doc.bytes.fill(0xFF);
      doc.bytes[kModeFlagsOffset] &= ~kAlphaNumericBit;  // keep 150 channels
      expected = doc;
      map.set(doc, c.k, false);
      expected.bytes[map.offset + c.byte] = static_cast<std::uint8_t>(~c.bit);
      EXPECT_EQ(doc, expected) << "map " << map.offset << " channel " << c.k;
      EXPECT_FALSE(map.get(doc, c.k));
    }
  }
}

TEST_F(ChannelsTest, InvalidNumbersReadNothingAndWriteNothing) {
  // In A/N mode 76 and 150 are invalid too, alongside 0, negatives and 151.
  SetAlphaNumericMode();
  const RadioDocument before = doc_;
  for (int k : {0, -3, 76, 150, 151}) {
    SetChannelProgrammed(doc_, k, true);
    SetChannelScanned(doc_, k, true);
    SetChannelVisible(doc_, k, false);
    SetRadioAlpha(doc_, k, true);
    SetChannelAlphaText(doc_, k, "X");
    SetChannelComment(doc_, k, "X");
    ClearChannel(doc_, k);
    // Both argument orders of copy and swap are tried with the invalid number; the whole-document
    // comparison below proves none of these calls wrote a byte.
    CopyChannel(doc_, 1, k);
    CopyChannel(doc_, k, 1);
    SwapChannels(doc_, 1, k);
    EXPECT_FALSE(IsChannelProgrammed(doc_, k));
    EXPECT_FALSE(HasRadioAlpha(doc_, k));
    EXPECT_EQ(GetChannelAlphaText(doc_, k), "");
    EXPECT_EQ(GetChannelComment(doc_, k), "");
  }
  EXPECT_EQ(doc_, before);
}

TEST_F(ChannelsTest, RadioAlphaMapOnlyInAlphaNumericMode) {
  SetRadioAlpha(doc_, 1, true);
  EXPECT_FALSE(HasRadioAlpha(doc_, 1));
  // Outside A/N mode the setter writes nothing at all, not just a bit the getter ignores.
  EXPECT_EQ(doc_.bytes[kRadioAlphaMapOffset], 0x00);

  SetAlphaNumericMode();
  SetRadioAlpha(doc_, 1, true);
  SetRadioAlpha(doc_, 75, true);
  EXPECT_TRUE(HasRadioAlpha(doc_, 1));
  // The radio alpha map at 2055 uses the same layout as the other maps: channel 1 is the top bit
  // of byte 0, channel 75 is 0x20 of byte 9.
  EXPECT_EQ(doc_.bytes[2055], 0x80);
  EXPECT_EQ(doc_.bytes[2055 + 9], 0x20);
}

TEST_F(ChannelsTest, TextsAreCutToTheirFields) {
  // Alpha texts keep six characters and comments 31, one byte short of their 7- and 32-byte
  // entries.
  SetChannelAlphaText(doc_, 150, "REPEATER");
  SetChannelComment(doc_, 150, std::string(40, 'c'));
  EXPECT_EQ(GetChannelAlphaText(doc_, 150), "REPEAT");
  EXPECT_EQ(GetChannelComment(doc_, 150), std::string(31, 'c'));
  // Channel 150's entries are the last of each table: nothing beyond them.
  EXPECT_EQ(doc_.bytes[4032 + 7 * 149 + 6], 0);
  // Index 149 is channel 150's entry; its last byte staying zero shows the cut text never fills
  // the entry's final byte.
  EXPECT_EQ(doc_.bytes[5082 + 32 * 149 + 31], 0);
}

TEST_F(ChannelsTest, ClearLeavesTheRecordInPlace) {
  Program(10, 146520);
  SetChannelAlphaText(doc_, 10, "HOME");
  SetChannelComment(doc_, 10, "club");
  // Clearing drops the three map bits and the texts but leaves the 10 record bytes as they were.
  ClearChannel(doc_, 10);

  EXPECT_FALSE(IsChannelProgrammed(doc_, 10));
  EXPECT_FALSE(IsChannelScanned(doc_, 10));
  EXPECT_FALSE(IsChannelVisible(doc_, 10));
  EXPECT_EQ(GetChannelAlphaText(doc_, 10), "");
  EXPECT_EQ(GetChannelComment(doc_, 10), "");
  // Only the first byte of each text entry is cleared.
  EXPECT_EQ(doc_.bytes[4032 + 7 * 9 + 1], 'O');

  // Destination comes first: channel 10's stale record lands on 20 with its frequency, but since
  // the copy takes the map bits too, 20 is not programmed.
  CopyChannel(doc_, 20, 10);
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(doc_, 20)), 146520);
  EXPECT_FALSE(IsChannelProgrammed(doc_, 20));
}

TEST_F(ChannelsTest, ClearTakesTheRadioAlphaBitInAlphaNumericMode) {
  SetAlphaNumericMode();
  Program(3, 146520);
  SetRadioAlpha(doc_, 3, true);
  ClearChannel(doc_, 3);
  EXPECT_FALSE(HasRadioAlpha(doc_, 3));
}

TEST_F(ChannelsTest, CopyCarriesRecordBitsAndTexts) {
  // Tone byte 0x48 and the minus offset make a record that differs from the default, so the
  // byte-for-byte comparison means something.
  Program(5, 146520, 0x48, kOffsetMinusBit);
  SetChannelScanned(doc_, 5, false);
  SetChannelAlphaText(doc_, 5, "RPT");
  SetChannelComment(doc_, 5, "north");
  Program(90, 145000);

  // Copies channel 5 onto channel 90, overwriting what Program put there.
  CopyChannel(doc_, 90, 5);
  EXPECT_TRUE(std::equal(GetChannelRecord(doc_, 5),
                         GetChannelRecord(doc_, 5) + 10,
                         GetChannelRecord(doc_, 90)));
  EXPECT_TRUE(IsChannelProgrammed(doc_, 90));
  EXPECT_FALSE(IsChannelScanned(doc_, 90));
  EXPECT_TRUE(IsChannelVisible(doc_, 90));
  EXPECT_EQ(GetChannelAlphaText(doc_, 90), "RPT");
  EXPECT_EQ(GetChannelComment(doc_, 90), "north");
  // The source is unchanged.
  EXPECT_EQ(GetChannelAlphaText(doc_, 5), "RPT");
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(doc_, 5)), 146520);
}

TEST_F(ChannelsTest, SwapWithAnEmptyChannelMovesEverythingAcross) {
  Program(4, 146520);
  SetChannelAlphaText(doc_, 4, "HOME");
  SetChannelComment(doc_, 4, "club");
  ClearChannel(doc_, 100);
  const std::uint8_t* old_record = GetChannelRecord(doc_, 100);
  // The cleared record is kept so the check after the swap can show that it reached channel 4 byte
  // for byte.
  const std::vector<std::uint8_t> empty_bytes(old_record, old_record + 10);

  SwapChannels(doc_, 4, 100);
  EXPECT_TRUE(IsChannelProgrammed(doc_, 100));
  EXPECT_TRUE(IsChannelScanned(doc_, 100));
  EXPECT_TRUE(IsChannelVisible(doc_, 100));
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(doc_, 100)), 146520);
  EXPECT_EQ(GetChannelAlphaText(doc_, 100), "HOME");
  EXPECT_EQ(GetChannelComment(doc_, 100), "club");

  EXPECT_FALSE(IsChannelProgrammed(doc_, 4));
  EXPECT_FALSE(IsChannelScanned(doc_, 4));
  EXPECT_FALSE(IsChannelVisible(doc_, 4));
  EXPECT_EQ(GetChannelAlphaText(doc_, 4), "");
  EXPECT_EQ(GetChannelComment(doc_, 4), "");
  EXPECT_EQ(std::vector<std::uint8_t>(GetChannelRecord(doc_, 4),
                                      GetChannelRecord(doc_, 4) + 10),
            empty_bytes);

  // Swapping back restores the document exactly.
  RadioDocument swapped = doc_;
  SwapChannels(swapped, 100, 4);
  // Swapping twice must be the identity, including the map bits and both text tables.
  SwapChannels(swapped, 4, 100);
  EXPECT_EQ(swapped, doc_);
}

TEST_F(ChannelsTest, SecondHalvesMoveAsRadioAlphaOnlyInAlphaNumericMode) {
  // Outside A/N mode channel 76 is the second half of pair 1: an ordinary
  // channel that a copy onto channel 2 does not disturb.
  Program(1, 146520);
  Program(76, 147000);
  const std::uint8_t* half2 = GetChannelRecord(doc_, 77);
  const std::vector<std::uint8_t> half2_before(half2, half2 + 10);
  // This copy writes only pair 2's first half; channel 77, pair 2's second half, keeps its bytes,
  // so halves do not travel with channels outside A/N mode.
  CopyChannel(doc_, 2, 1);
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(doc_, 76)), 147000);
  EXPECT_EQ(std::vector<std::uint8_t>(half2, half2 + 10), half2_before);

  SetAlphaNumericMode();
  // In A/N mode the 10 bytes after a record hold a 14-nibble alpha name in 7 bytes plus 3 more
  // bytes.
  std::uint8_t* field1 = GetChannelRecord(doc_, 1) + 10;
  std::uint8_t* field2 = GetChannelRecord(doc_, 2) + 10;
  EncodeAlpha(field1, "HOME", 14);
  field1[7] = 0x11;  // the last 3 bytes of the half travel with it
  SetRadioAlpha(doc_, 1, true);
  EncodeAlpha(field2, "WORK", 14);
  SetRadioAlpha(doc_, 2, false);

  // The swap exchanges the second halves and the radio alpha bits along with the records.
  SwapChannels(doc_, 1, 2);
  AlphaText text;
  DecodeAlpha(text, GetChannelRecord(doc_, 2) + 10);
  EXPECT_STREQ(text.data(), "HOME");
  EXPECT_EQ(GetChannelRecord(doc_, 2)[17], 0x11);
  EXPECT_TRUE(HasRadioAlpha(doc_, 2));
  DecodeAlpha(text, GetChannelRecord(doc_, 1) + 10);
  EXPECT_STREQ(text.data(), "WORK");
  EXPECT_FALSE(HasRadioAlpha(doc_, 1));

  // A copy moves the half and its radio alpha bit as well, leaving the source's intact.
  CopyChannel(doc_, 3, 2);
  DecodeAlpha(text, GetChannelRecord(doc_, 3) + 10);
  EXPECT_STREQ(text.data(), "HOME");
  EXPECT_TRUE(HasRadioAlpha(doc_, 3));
}

TEST_F(ChannelsTest, RefreshMovesCurrentChannelToLowestProgrammed) {
  // The blank image has channel 1 programmed; make channel 5 the only one.
  ClearChannel(doc_, 1);
  Program(5, 146520);
  // Channel 3 is not programmed, so the refresh must look for another channel.
  doc_.bytes[kCurrentChannelOffset] = 3;
  doc_.bytes[kOperatingModeOffset] |= kMemoryModeBit | kCallModeBit;

  RefreshOperatingRecord(doc_);
  // The lowest programmed channel replaces the stored current channel.
  EXPECT_EQ(doc_.bytes[kCurrentChannelOffset], 5);
  // Memory mode stays and wins over call channel mode, which goes off.
  EXPECT_EQ(doc_.bytes[kOperatingModeOffset] & kMemoryModeBit, kMemoryModeBit);
  EXPECT_EQ(doc_.bytes[kOperatingModeOffset] & kCallModeBit, 0);
  // The 10 bytes of the chosen channel are copied into the operating record.
  EXPECT_TRUE(std::equal(GetChannelRecord(doc_, 5),
                         GetChannelRecord(doc_, 5) + 10,
                         doc_.data() + kOperatingRecordOffset));
}

TEST_F(ChannelsTest, RefreshWithoutProgrammedChannelsFallsBackToAVfo) {
  struct Case {
    bool vfo_a;
    std::size_t source;
  };
  for (const Case& c : {Case{true, kVfoAOffset}, Case{false, kVfoBOffset}}) {
    BlankDocument(doc_, RadioModel::kFt11);
    ClearChannel(doc_, 1);
    // Different fills let the comparison below tell which VFO was copied.
    std::fill_n(doc_.data() + kVfoAOffset, 10, 0xAA);
    std::fill_n(doc_.data() + kVfoBOffset, 10, 0xBB);
    doc_.bytes[kCurrentChannelOffset] = 9;
    doc_.bytes[kOperatingModeOffset] |= kMemoryModeBit | kCallModeBit;
    if (c.vfo_a) {
      doc_.bytes[kVfoSelectOffset] |= kVfoABit;
    } else {
      doc_.bytes[kVfoSelectOffset] &= ~kVfoABit;
    }

    RefreshOperatingRecord(doc_);
    // With no programmed channel the current channel falls back to 1 and both mode bits go off.
    EXPECT_EQ(doc_.bytes[kCurrentChannelOffset], 1);
    EXPECT_EQ(
        doc_.bytes[kOperatingModeOffset] & (kMemoryModeBit | kCallModeBit), 0);
    EXPECT_TRUE(std::equal(doc_.data() + c.source, doc_.data() + c.source + 10,
                           doc_.data() + kOperatingRecordOffset))
        << (c.vfo_a ? "VFO A" : "VFO B");
  }
}

TEST_F(ChannelsTest, RefreshInCallModeCopiesTheCallChannel) {
  std::fill_n(doc_.data() + kCallChannelOffset, 10, 0xCA);
  // Memory mode off with call mode on is the case where the call channel is the source and the
  // call bit stays set.
  doc_.bytes[kOperatingModeOffset] =
      (doc_.bytes[kOperatingModeOffset] & ~kMemoryModeBit) | kCallModeBit;
  doc_.bytes[kCurrentChannelOffset] = 1;
  RefreshOperatingRecord(doc_);
  EXPECT_EQ(doc_.bytes[kOperatingModeOffset] & kCallModeBit, kCallModeBit);
  EXPECT_EQ(doc_.bytes[kOperatingRecordOffset], 0xCA);
}

TEST_F(ChannelsTest, SummaryOfTheWorkedChannel) {
  // Repeater offset of 600 kHz as four BCD digits, 06 00.
  PackBcd(doc_.data() + kRepeaterOffsetOffset, 600, 4);
  // Tone index 8 (88.5 Hz) with encode, minus offset, scanned.
  Program(7, 146520, 0x40 | 8, kOffsetMinusBit);
  // Plus offset, decode, skipped.
  Program(8, 146520, 0x80 | 0, kOffsetPlusBit);
  SetChannelScanned(doc_, 8, false);
  // Separate transmit frequency; tone index 45 names no tone.
  Program(76, 146520, 45, kOffsetTxFrequencyBit);
  PackBcd(GetChannelRecord(doc_, 76) + 5, 147000, 6);
  ClearChannel(doc_, 1);
  // 1800 bytes is 150 entries of 12; the 0x77 fill shows the build rewrites every entry, writing
  // zeros for unprogrammed ones.
  std::fill_n(doc_.data() + kSummaryOffset, 1800, 0x77);  // stale contents

  EXPECT_EQ(BuildChannelSummary(doc_), 150);
  // The channel count returned is also stored at kChannelCountOffset.
  EXPECT_EQ(ReadU16(doc_, kChannelCountOffset), 150);

  struct Entry {
    int k;
    std::uint8_t flags;
    std::uint32_t rx;
    std::uint32_t tx;
    std::uint16_t tone;
  };
  // Worked values: frequencies are kHz times 100, so 146520 gives 14652000; minus 600 gives 145920
  // and plus gives 147120. Tones are in tenths of Hz: index 8 gives 885, index 0 gives 670, and
  // index 45 is expected as 1000.
  const Entry entries[] = {
      {7, 0x13, 14652000, 14592000, 885},
      {8, 0x2D, 14652000, 14712000, 670},
      {76, 0x31, 14652000, 14700000, 1000},
  };
  for (const Entry& e : entries) {
    // Each channel has a 12-byte entry at 12(k-1), whether or not it is programmed.
    const std::size_t at = kSummaryOffset + 12 * (e.k - 1);
    EXPECT_EQ(doc_.bytes[at], e.flags) << e.k;
    EXPECT_EQ(doc_.bytes[at + 1], 0) << e.k;
    EXPECT_EQ(ReadU32(doc_, at + 2), e.rx) << e.k;
    EXPECT_EQ(ReadU32(doc_, at + 6), e.tx) << e.k;
    EXPECT_EQ(ReadU16(doc_, at + 10), e.tone) << e.k;
  }
  // Every other entry, of unprogrammed channels, is zero.
  for (int k = 1; k <= 150; ++k) {
    if (k == 7 || k == 8 || k == 76) continue;
    for (std::size_t i = 0; i < 12; ++i) {
      ASSERT_EQ(doc_.bytes[kSummaryOffset + 12 * (k - 1) + i], 0) << k;
    }
  }
}

TEST_F(ChannelsTest, SummaryInAlphaNumericModeCoversOnly75Channels) {
  // Programmed before the switch because afterwards channel 76 has no record and Program's
  // assertion would fail.
  Program(76, 146520);  // the pair half holds alpha text in A/N mode
  SetAlphaNumericMode();
  Program(75, 145000);
  EXPECT_EQ(BuildChannelSummary(doc_), 75);
  EXPECT_EQ(ReadU16(doc_, kChannelCountOffset), 75);
  EXPECT_EQ(doc_.bytes[kSummaryOffset + 12 * 74], 0x01);
  // Entries from channel 76 up to kImageOffset stay zero even though 76 was programmed before the
  // switch.
  for (std::size_t i = kSummaryOffset + 12 * 75; i < kImageOffset; ++i) {
    ASSERT_EQ(doc_.bytes[i], 0) << i;
  }
}

TEST(BlankSummaryTest, HoldsOnlyChannelOneOfTheDefaultImage) {
  // Both factory images have channel 1 programmed and scanned: simplex, tone
  // 88.5 Hz neither encoded nor decoded, 144.000 or 430.000 MHz.
  struct Case {
    RadioModel model;
    std::uint32_t rx;
  };
  for (const Case& c :
       {Case{RadioModel::kFt11, 14400000}, Case{RadioModel::kFt41, 43000000}}) {
    RadioDocument doc;
    BlankDocument(doc, c.model);
    EXPECT_EQ(BuildChannelSummary(doc), 150);
    EXPECT_EQ(doc.bytes[kSummaryOffset], 0x01);
    EXPECT_EQ(ReadU32(doc, kSummaryOffset + 2), c.rx);
    EXPECT_EQ(ReadU32(doc, kSummaryOffset + 6), c.rx);
    // 885 is 88.5 Hz in tenths; the blank channel 1 is simplex, so its transmit equals its
    // receive.
    EXPECT_EQ(ReadU16(doc, kSummaryOffset + 10), 885);
    for (std::size_t i = kSummaryOffset + 12; i < kImageOffset; ++i) {
      ASSERT_EQ(doc.bytes[i], 0) << i;
    }
  }
}

TEST_F(ChannelsTest, TransmitFrequencyOfEachOffsetKind) {
  PackBcd(doc_.data() + kRepeaterOffsetOffset, 5000, 4);
  EXPECT_EQ(GetRepeaterOffsetKhz(doc_), 5000);
  struct Case {
    std::uint8_t offset_byte;
    OffsetKind kind;
    std::int32_t tx;
  };
  const Case cases[] = {
      {0x00, OffsetKind::kSimplex, 440000},
      {kOffsetMinusBit, OffsetKind::kMinus, 435000},
      {kOffsetPlusBit, OffsetKind::kPlus, 445000},
      {kOffsetTxFrequencyBit, OffsetKind::kTxFrequency, 449975},
      // Bits that are not interpreted do not change the kind.
      {0x8F, OffsetKind::kSimplex, 440000},
  };
  for (const Case& c : cases) {
    Program(2, 440000, 0x3F, c.offset_byte);
    // Program wrote the receive frequency into the transmit bytes as well, so a distinct value is
    // put there to show which kinds read it.
    PackBcd(GetChannelRecord(doc_, 2) + 5, 449975, 6);
    const std::uint8_t* record = GetChannelRecord(doc_, 2);
    // 0x8F holds bits that decide nothing, so the kind stays simplex.
    EXPECT_EQ(GetOffsetKind(record), c.kind) << int(c.offset_byte);
    EXPECT_EQ(GetTransmitKhz(doc_, record), c.tx) << int(c.offset_byte);
  }
}

TEST(ToneTest, FindToneIndexIsExact) {
  // Tones are looked up in tenths of Hz and only an exact match counts: 886 and 0 give -1, and
  // 2503 is index 38.
  EXPECT_EQ(FindToneIndex(670), 0);
  EXPECT_EQ(FindToneIndex(885), 8);
  EXPECT_EQ(FindToneIndex(886), -1);
  EXPECT_EQ(FindToneIndex(2503), 38);
  EXPECT_EQ(FindToneIndex(1000), 12);  // 100.0 Hz is a real tone
  EXPECT_EQ(FindToneIndex(0), -1);
}

}  // namespace
}  // namespace memtrel

namespace memtrel {
namespace {

// After a receive the radio's keypad-coded names become the program's texts,
// but only for channels whose radio alpha bit says a name is there, and only
// in A/N mode, where the second halves hold names rather than channels.
TEST(DecodeRadioAlphaTextsTest,
     FillsTextsOnlyWhereTheRadioHasANameInAlphaNumericMode) {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  doc.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
  // kChannelRecordSize bytes past channel 3's record is the second half of its pair, which holds a
  // name in A/N mode.
  EncodeAlpha(GetChannelRecord(doc, 3) + kChannelRecordSize, "ab-1", 14);
  SetRadioAlpha(doc, 3, true);
  EncodeAlpha(GetChannelRecord(doc, 4) + kChannelRecordSize, "SKIP", 14);
  SetChannelAlphaText(doc, 4, "OLD");  // no radio alpha bit: left alone

  DecodeRadioAlphaTexts(doc);

  // The decoded name comes out in capitals, as the alpha code stores letters without case.
  EXPECT_EQ(GetChannelAlphaText(doc, 3), "AB-1");
  EXPECT_EQ(GetChannelAlphaText(doc, 4), "OLD");

  // Outside A/N mode the same bytes are ordinary channels: nothing decoded.
  RadioDocument plain;
  BlankDocument(plain, RadioModel::kFt11);
  EncodeAlpha(GetChannelRecord(plain, 3) + kChannelRecordSize, "ab-1", 14);
  // Every radio alpha bit of channels 1 to 8 is set, yet with A/N mode off nothing may be decoded.
  plain.bytes[kRadioAlphaMapOffset] = 0xFF;
  DecodeRadioAlphaTexts(plain);
  EXPECT_EQ(GetChannelAlphaText(plain, 3), "");
}

}  // namespace
}  // namespace memtrel
