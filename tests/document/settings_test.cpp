// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/settings.h"

#include <gtest/gtest.h>

#include "document/channels.h"

namespace memtrel {
namespace {

// An FT-11 blank document, used as the starting state for every settings test.
RadioDocument Blank() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  return doc;
}

// The number of bits that differ between two documents.
int DifferingBits(const RadioDocument& a, const RadioDocument& b) {
  int bits = 0;
  for (std::size_t i = 0; i < kDocumentSize; ++i) {
    bits += __builtin_popcount(a.bytes[i] ^ b.bytes[i]);
  }
  return bits;
}

// For each of the 17 listed switches, setting the current value returns false and changes nothing,
// while setting the opposite value returns true, reads back, and flips exactly one bit of the
// whole document.
TEST(SettingsTest, SwitchesReportChangeAndTouchOnlyTheirBit) {
  constexpr RadioSwitch kAll[] = {RadioSwitch::kLockPushToTalk,
                                  RadioSwitch::kLockKeypad,
                                  RadioSwitch::kLockDial,
                                  RadioSwitch::kLockVolume,
                                  RadioSwitch::kKeypadBeeper,
                                  RadioSwitch::kBeeperToneDtmf,
                                  RadioSwitch::kAlertDtmfMemory0,
                                  RadioSwitch::kAutoRepeaterShift,
                                  RadioSwitch::kGeneralCoverage,
                                  RadioSwitch::kDialControlsVolume,
                                  RadioSwitch::kTxSave,
                                  RadioSwitch::kKeypadAutodial,
                                  RadioSwitch::kResumeScanAfter5s,
                                  RadioSwitch::kLampOnPowerAdapter,
                                  RadioSwitch::kDtmfFastPlayback,
                                  RadioSwitch::kDtmfMusicalPlayback,
                                  RadioSwitch::kAlphaNumericMode};
  for (RadioSwitch which : kAll) {
    // The switch's enum value is attached to any failure, since RadioSwitch has no printer.
    SCOPED_TRACE(static_cast<int>(which));
    RadioDocument doc = Blank();
    const bool was_on = GetRadioSwitch(doc, which);
    const RadioDocument before = doc;
    // A write that keeps the current value must return false.
    EXPECT_FALSE(SetRadioSwitch(doc, which, was_on));
    EXPECT_EQ(doc, before);
    EXPECT_TRUE(SetRadioSwitch(doc, which, !was_on));
    EXPECT_EQ(GetRadioSwitch(doc, which), !was_on);
    // Exactly one bit differs, so no neighbouring switch or field sharing the byte moved.
    EXPECT_EQ(DifferingBits(doc, before), 1);
  }
}

// These switches store "on" as a clear bit, at absolute document offsets. Turning
// kResumeScanAfter5s off sets 0x40 of byte 1993, turning the keypad beeper on clears 0x02 of that
// byte, and turning fast DTMF playback on clears 0x08 of byte 1981.
TEST(SettingsTest, InvertedSwitchesAreOnWhenTheirBitIsClear) {
  RadioDocument doc = Blank();
  SetRadioSwitch(doc, RadioSwitch::kResumeScanAfter5s, false);
  EXPECT_EQ(doc.bytes[1993] & 0x40, 0x40);
  SetRadioSwitch(doc, RadioSwitch::kKeypadBeeper, true);
  EXPECT_EQ(doc.bytes[1993] & 0x02, 0);
  SetRadioSwitch(doc, RadioSwitch::kDtmfFastPlayback, true);
  EXPECT_EQ(doc.bytes[1981] & 0x08, 0);
}

// Worked layout of byte 1988: 0xC9 becomes 0xE9 for auto power off 2, so that field is bits 4-5.
// It then becomes 0xE4 for transmit power 4, so that field is the low nibble, and bits 6-7 stay
// 0xC0 throughout.
TEST(SettingsTest, NibbleFieldsKeepTheirNeighbours) {
  RadioDocument doc = Blank();
  doc.bytes[1988] = 0xC9;  // bits 6-7 belong to no panel field
  doc.bytes[1989] = 0x00;
  EXPECT_TRUE(SetAutoPowerOff(doc, 2));
  EXPECT_EQ(doc.bytes[1988], 0xE9);
  EXPECT_TRUE(SetTransmitPower(doc, 4));
  EXPECT_EQ(doc.bytes[1988], 0xE4);
  // Writing the value already stored reports no change.
  EXPECT_FALSE(SetTransmitPower(doc, 4));
  // Byte 1989 ends up as 0x6F, so the tune step of 6 is the high nibble and the battery saver of
  // 15 is the low nibble.
  EXPECT_TRUE(SetTuneStep(doc, 6));
  EXPECT_TRUE(SetBatterySaver(doc, 15));
  EXPECT_EQ(doc.bytes[1989], 0x6F);
  EXPECT_EQ(GetTuneStep(doc), 6);
  EXPECT_EQ(GetBatterySaver(doc), 15);

  // The offset is stored as four decimal digits, one per nibble, most significant first: 1250 kHz
  // becomes bytes 0x12 and 0x50.
  EXPECT_TRUE(SetRepeaterOffset(doc, 1250));
  EXPECT_EQ(doc.bytes[1984], 0x12);
  EXPECT_EQ(doc.bytes[1985], 0x50);
  EXPECT_FALSE(SetRepeaterOffset(doc, 1250));
  // Four digits hold no more than 9999 kHz; nothing is stored beyond.
  EXPECT_FALSE(SetRepeaterOffset(doc, 10000));
  // A negative offset is refused as well.
  EXPECT_FALSE(SetRepeaterOffset(doc, -50));
  // The refused writes left the earlier 1250 in place.
  EXPECT_EQ(GetRepeaterOffsetKhz(doc), 1250);
}

// Only the boundary channels of the range are tested, each as the single programmed channel of a
// blank document: 72 and 146 make the switch refuse, while 71 and 147 let it turn on.
TEST(SettingsTest, AlphaNumericSwitchIsRefusedByChannels72To146Only) {
  struct Case {
    int programmed;
    AlphaNumericSwitch expected;
  };
  for (const Case& c : {Case{72, AlphaNumericSwitch::kRefused},
                        Case{146, AlphaNumericSwitch::kRefused},
                        Case{71, AlphaNumericSwitch::kSwitchedOn},
                        Case{147, AlphaNumericSwitch::kSwitchedOn}}) {
    SCOPED_TRACE(c.programmed);
    RadioDocument doc = Blank();
    // Marks just this one channel as programmed.
    SetChannelProgrammed(doc, c.programmed, true);
    const RadioDocument before = doc;
    EXPECT_EQ(SwitchAlphaNumericMode(doc), c.expected);
    if (c.expected == AlphaNumericSwitch::kRefused) {
      EXPECT_EQ(doc, before);  // a refusal changes nothing
    } else {
      EXPECT_TRUE(IsAlphaNumericMode(doc));
      EXPECT_EQ(SwitchAlphaNumericMode(doc), AlphaNumericSwitch::kSwitchedOff);
      EXPECT_FALSE(IsAlphaNumericMode(doc));
      // Turning the mode off leaves the programmed channel as it was.
      EXPECT_TRUE(IsChannelProgrammed(doc, c.programmed));
    }
  }
}

}  // namespace
}  // namespace memtrel
