// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/settings.h"

#include <string>

#include "document/channels.h"
#include "document/codecs.h"

namespace memtrel {
namespace {

// Document offsets of the settings bytes (image offset + 1980).
constexpr std::size_t kFlags0 = 1980;        // image 0
constexpr std::size_t kFlags1 = 1981;        // image 1
constexpr std::size_t kLockSwitches = 1986;  // image 6
constexpr std::size_t kPowerByte = 1988;     // image 8: power, auto power off
constexpr std::size_t kStepByte = 1989;      // image 9: tune step, saver
constexpr std::size_t kFlags13 = 1993;       // image 13
constexpr std::size_t kFlags14 = 1994;       // image 14

// The repeater offset is four packed BCD digits, which caps it at 9999 kHz in SetRepeaterOffset.
constexpr int kRepeaterDigits = 4;

// Where one RadioSwitch lives: the byte, the single bit in it, and whether the radio stores on as
// a cleared bit.
struct SwitchBit {
  std::size_t offset;
  std::uint8_t mask;
  bool inverted;  // on when the bit is 0
};

// Indexed by RadioSwitch.
constexpr SwitchBit kSwitchBits[] = {
    {kLockSwitches, 0x08, false},                 // kLockPushToTalk
    {kLockSwitches, 0x04, false},                 // kLockKeypad
    {kLockSwitches, 0x02, false},                 // kLockDial
    {kLockSwitches, 0x01, false},                 // kLockVolume
    {kFlags13, 0x02, true},                       // kKeypadBeeper
    {kFlags1, 0x10, false},                       // kBeeperToneDtmf
    {kFlags1, 0x40, false},                       // kAlertDtmfMemory0
    {kFlags0, 0x10, true},                        // kAutoRepeaterShift
    {kFlags13, 0x08, false},                      // kMemoryOnlyMode
    {kFlags14, 0x04, false},                      // kGeneralCoverage
    {kFlags13, 0x10, false},                      // kDialControlsVolume
    {kFlags14, 0x80, false},                      // kTxSave
    {kFlags14, 0x01, false},                      // kKeypadAutodial
    {kFlags13, 0x40, true},                       // kResumeScanAfter5s
    {kFlags0, 0x40, false},                       // kLampOnPowerAdapter
    {kFlags1, 0x08, true},                        // kDtmfFastPlayback
    {kFlags1, 0x20, false},                       // kDtmfMusicalPlayback
    {kModeFlagsOffset, kAlphaNumericBit, false},  // kAlphaNumericMode
};
// The table is indexed by the enum's value, so a RadioSwitch added without its row fails to
// compile instead of reading past the end.
static_assert(sizeof kSwitchBits / sizeof kSwitchBits[0] == kRadioSwitchCount);

// Writes value into the bits of mask at offset; true when the byte changed.
bool StoreBits(RadioDocument& doc, std::size_t offset, std::uint8_t mask,
               std::uint8_t value) {
  std::uint8_t& byte = doc.bytes[offset];
  // Bits outside mask keep their old value and bits of value outside mask are dropped: byte 0x35,
  // mask 0xF0, value 0x70 gives 0x75.
  const std::uint8_t updated =
      static_cast<std::uint8_t>((byte & ~mask) | (value & mask));
  // Nothing is written when the bits already match, so a store of the same value leaves the
  // caller's changed flag false.
  if (updated == byte) return false;
  byte = updated;
  return true;
}

// In A/N mode only channels 1..75 exist, the four band-edge channels at 72..75; in 150-channel
// mode they sit at 147..150, that is 72..75 plus kBandEdgeShift.
constexpr int kAlphaChannels = 75;
constexpr int kFirstBandEdge = 72;
constexpr int kLastBandEdge = 75;
constexpr int kLastOrdinaryChannel = 146;
constexpr int kBandEdgeShift = 75;  // 147..150 in 150-channel mode
// Each radio-coded alpha text takes 14 nibbles, written just past the channel's record.
constexpr int kRadioAlphaNibbles = 14;

}  // namespace

std::uint8_t GetTransmitPower(const RadioDocument& doc) {
  return doc.bytes[kPowerByte] & 0x0F;
}

bool SetTransmitPower(RadioDocument& doc, std::uint8_t nibble) {
  return StoreBits(doc, kPowerByte, 0x0F, nibble);
}

bool SetRepeaterOffset(RadioDocument& doc, std::int32_t khz) {
  // Out-of-range and unchanged values both return false without writing, so an equal offset never
  // marks the document changed.
  if (khz < 0 || khz > 9999 || khz == GetRepeaterOffsetKhz(doc)) return false;
  PackBcd(doc.data() + kRepeaterOffsetOffset, khz, kRepeaterDigits);
  return true;
}

int GetTuneStep(const RadioDocument& doc) { return doc.bytes[kStepByte] >> 4; }

bool SetTuneStep(RadioDocument& doc, int index) {
  // Index 6 goes in as 0x60, leaving the battery saver nibble below it as it was.
  return StoreBits(doc, kStepByte, 0xF0, static_cast<std::uint8_t>(index << 4));
}

int GetBatterySaver(const RadioDocument& doc) {
  return doc.bytes[kStepByte] & 0x0F;
}

bool SetBatterySaver(RadioDocument& doc, int nibble) {
  return StoreBits(doc, kStepByte, 0x0F, static_cast<std::uint8_t>(nibble));
}

int GetAutoPowerOff(const RadioDocument& doc) {
  // Only bits 4-5 make the value; bits 6-7 of the byte are left out.
  return (doc.bytes[kPowerByte] >> 4) & 0x03;
}

bool SetAutoPowerOff(RadioDocument& doc, int index) {
  // Mask 0x30 keeps the power nibble and bits 6-7; index 2 stores 0x20.
  return StoreBits(doc, kPowerByte, 0x30,
                   static_cast<std::uint8_t>(index << 4));
}

bool GetRadioSwitch(const RadioDocument& doc, RadioSwitch which) {
  const SwitchBit& bit = kSwitchBits[static_cast<int>(which)];
  const bool set = (doc.bytes[bit.offset] & bit.mask) != 0;
  // An inverted bit reads on when clear: a cleared 0x02 in kFlags13 means the keypad beeper is on.
  return set != bit.inverted;
}

bool SetRadioSwitch(RadioDocument& doc, RadioSwitch which, bool on) {
  const SwitchBit& bit = kSwitchBits[static_cast<int>(which)];
  const bool set = on != bit.inverted;
  // When the bit already matches, the function returns here, so the mode change below is skipped
  // too.
  if (!StoreBits(doc, bit.offset, bit.mask, set ? bit.mask : 0)) return false;
  // Only switching memory only mode on while the operating byte lacks the memory bit moves the
  // radio into memory mode: the call bit is cleared and RefreshOperatingRecord runs after both
  // bits change.
  if (which == RadioSwitch::kMemoryOnlyMode && on &&
      (doc.bytes[kOperatingModeOffset] & kMemoryModeBit) == 0) {
    doc.bytes[kOperatingModeOffset] |= kMemoryModeBit;
    doc.bytes[kOperatingModeOffset] &= static_cast<std::uint8_t>(~kCallModeBit);
    RefreshOperatingRecord(doc);
  }
  return true;
}

AlphaNumericSwitch SwitchAlphaNumericMode(RadioDocument& doc) {
  if (!IsAlphaNumericMode(doc)) {
    // Channels 72..146 vanish in A/N mode, so any programmed one among them refuses the switch
    // before anything is written.
    for (int k = kFirstBandEdge; k <= kLastOrdinaryChannel; ++k) {
      if (IsChannelProgrammed(doc, k)) return AlphaNumericSwitch::kRefused;
    }
    // The band edges must move before the clearing below, which wipes channels 76..150 and with
    // them 147..150; 72..75 were checked empty above.
    for (int k = kFirstBandEdge; k <= kLastBandEdge; ++k) {
      CopyChannel(doc, k, k + kBandEdgeShift);
    }
    for (int k = kAlphaChannels + 1; k <= kMaxChannels; ++k) {
      ClearChannel(doc, k);
    }
    doc.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
    // Every channel's radio-coded field is written, empty texts as filler.
    for (int k = 1; k <= kAlphaChannels; ++k) {
      const std::string text = GetChannelAlphaText(doc, k);
      // The radio-alpha flag follows whether the channel has a name-table text, so channels
      // without one are flagged off.
      SetRadioAlpha(doc, k, !text.empty());
      EncodeAlpha(GetChannelRecord(doc, k) + kChannelRecordSize, text,
                  kRadioAlphaNibbles);
    }
    RefreshOperatingRecord(doc);
    return AlphaNumericSwitch::kSwitchedOn;
  }
  // Switching off drops the radio-alpha flag of every channel 1..75 before the mode bit is
  // cleared.
  for (int k = 1; k <= kAlphaChannels; ++k) SetRadioAlpha(doc, k, false);
  doc.bytes[kModeFlagsOffset] &= static_cast<std::uint8_t>(~kAlphaNumericBit);
  // The band edges go back up before 72..146 are cleared, the reverse of the order when switching
  // on; clearing first would lose them.
  for (int k = kFirstBandEdge; k <= kLastBandEdge; ++k) {
    CopyChannel(doc, k + kBandEdgeShift, k);
  }
  for (int k = kFirstBandEdge; k <= kLastOrdinaryChannel; ++k) {
    ClearChannel(doc, k);
  }
  RefreshOperatingRecord(doc);
  return AlphaNumericSwitch::kSwitchedOff;
}

}  // namespace memtrel
