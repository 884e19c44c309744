// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/channels.h"

#include <algorithm>
#include <cstring>

#include "document/codecs.h"
#include "document/text.h"

namespace memtrel {

namespace {

// Channel counts for the two modes. In A/N mode only channels 1..75 exist. The second half of each
// record pair then holds the radio-coded alpha field instead of a second channel's record.
constexpr int kChannelsNormal = 150;
constexpr int kChannelsAlphaNumeric = 75;
constexpr int kPairCount = 75;
// Records come in 20-byte pairs: channel k (1..75) takes the first 10 bytes of pair k-1, and
// channel k+75 takes the last 10.
constexpr std::size_t kPairSize = 20;
constexpr std::size_t kMapHalfSize = 11;
constexpr std::size_t kRadioAlphaFieldSize = 10;
// Byte 8 may have several of these bits set; GetOffsetKind decides among them in a fixed order.
constexpr std::uint8_t kOffsetKindMask =
    kOffsetMinusBit | kOffsetPlusBit | kOffsetTxFrequencyBit;
// Written as the summary's tone when the record's 6-bit tone index is 39 or more, past the end of
// the tone table.
constexpr std::uint16_t kNoToneSummary = 1000;

// The byte and bit of channel k in a per-channel map: channels 1..75 use the
// first 11-byte half, 76..150 the second.
struct MapBit {
  std::size_t offset;
  std::uint8_t mask;
};

// Bits run from the high bit of each byte down. Worked: k=10 gives i=9, byte map_offset+1 and mask
// 0x40. k=76 gives i=0, byte map_offset+11 and mask 0x80, the first bit of the second half.
MapBit ChannelMapBit(std::size_t map_offset, int k) {
  const int i = (k - 1) % kPairCount;
  const std::size_t half = k <= kPairCount ? 0 : kMapHalfSize;
  return {map_offset + half + static_cast<std::size_t>(i / 8),
          static_cast<std::uint8_t>(0x80 >> (i % 8))};
}

// An invalid channel, including 76..150 in A/N mode, reads as unset, so callers may probe any k.
bool GetMapBit(const RadioDocument& doc, std::size_t map_offset, int k) {
  if (!IsValidChannel(doc, k)) return false;
  const MapBit bit = ChannelMapBit(map_offset, k);
  return (doc.bytes[bit.offset] & bit.mask) != 0;
}

// An invalid k is ignored, so no byte outside the map's two halves is written.
void SetMapBit(RadioDocument& doc, std::size_t map_offset, int k, bool on) {
  if (!IsValidChannel(doc, k)) return;
  const MapBit bit = ChannelMapBit(map_offset, k);
  if (on) {
    doc.bytes[bit.offset] |= bit.mask;
  } else {
    doc.bytes[bit.offset] &= static_cast<std::uint8_t>(~bit.mask);
  }
}

// No range check here; callers pass a valid k. Worked: k=1 gives 2476, k=2 gives 2496, k=76 gives
// 2486 and k=150 gives 2476+10+20*74 = 3966, so the two halves of the numbering interleave.
std::size_t RecordOffset(int k) {
  if (k <= kPairCount) return kChannelRecordsOffset + kPairSize * (k - 1);
  return kChannelRecordsOffset + kChannelRecordSize +
         kPairSize * (k - kPairCount - 1);
}

// The radio-coded alpha field of channel k (A/N mode): the second half of
// its pair.
std::size_t RadioAlphaFieldOffset(int k) {
  // For k in 1..75 this equals RecordOffset(k+75), the slot channel k+75 uses outside A/N mode.
  return RecordOffset(k) + kChannelRecordSize;
}

// Alpha and comment entries are plain arrays indexed by k-1, unlike the interleaved records.
std::size_t AlphaEntryOffset(int k) {
  return kAlphaOffset + kAlphaRecordSize * (k - 1);
}

std::size_t CommentEntryOffset(int k) {
  return kCommentOffset + kCommentRecordSize * (k - 1);
}

// The three map bits that travel with a channel when it is copied or swapped. The radio alpha bit
// is handled apart, as it is used only in A/N mode.
struct ChannelBits {
  bool programmed;
  bool scanned;
  bool visible;
};

ChannelBits GetBits(const RadioDocument& doc, int k) {
  return {IsChannelProgrammed(doc, k), IsChannelScanned(doc, k),
          IsChannelVisible(doc, k)};
}

void SetBits(RadioDocument& doc, int k, const ChannelBits& bits) {
  SetChannelProgrammed(doc, k, bits.programmed);
  SetChannelScanned(doc, k, bits.scanned);
  SetChannelVisible(doc, k, bits.visible);
}

// Callers pass the slots of two different channels, which do not overlap, as swap_ranges needs.
void SwapBytes(RadioDocument& doc, std::size_t a, std::size_t b,
               std::size_t length) {
  std::swap_ranges(doc.bytes.begin() + a, doc.bytes.begin() + a + length,
                   doc.bytes.begin() + b);
}

// memmove, because source and destination lie in the same buffer.
void CopyBytes(RadioDocument& doc, std::size_t to, std::size_t from,
               std::size_t length) {
  std::memmove(doc.data() + to, doc.data() + from, length);
}

}  // namespace

int GetChannelCount(const RadioDocument& doc) {
  // The A/N flag alone decides the count, so changing that bit changes which channels every other
  // function treats as valid.
  return IsAlphaNumericMode(doc) ? kChannelsAlphaNumeric : kChannelsNormal;
}

bool IsAlphaNumericMode(const RadioDocument& doc) {
  return (doc.bytes[kModeFlagsOffset] & kAlphaNumericBit) != 0;
}

bool IsValidChannel(const RadioDocument& doc, int k) {
  return k >= 1 && k <= GetChannelCount(doc);
}

// Callers that index the record check for nullptr first, unless they loop over valid k only, as
// BuildChannelSummary and DecodeRadioAlphaTexts do.
std::uint8_t* GetChannelRecord(RadioDocument& doc, int k) {
  return IsValidChannel(doc, k) ? doc.data() + RecordOffset(k) : nullptr;
}

const std::uint8_t* GetChannelRecord(const RadioDocument& doc, int k) {
  return IsValidChannel(doc, k) ? doc.data() + RecordOffset(k) : nullptr;
}

std::string GetChannelLabel(const RadioDocument& doc, int k) {
  if (!IsValidChannel(doc, k)) return {};
  static constexpr const char* kBandEdges[] = {"L1", "L2", "U1", "U2"};
  // Worked: with 150 channels band_edge is k-147, so 147..150 give L1, L2, U1, U2 and 146 gives
  // "146". With 75 channels, 72..75 take those labels.
  const int band_edge = k - (GetChannelCount(doc) - 3);
  if (band_edge >= 0) return kBandEdges[band_edge];
  return std::to_string(k);
}

bool IsChannelProgrammed(const RadioDocument& doc, int k) {
  return GetMapBit(doc, kProgrammedMapOffset, k);
}
bool IsChannelScanned(const RadioDocument& doc, int k) {
  return GetMapBit(doc, kScanMapOffset, k);
}
bool IsChannelVisible(const RadioDocument& doc, int k) {
  return GetMapBit(doc, kVisibleMapOffset, k);
}
void SetChannelProgrammed(RadioDocument& doc, int k, bool on) {
  SetMapBit(doc, kProgrammedMapOffset, k, on);
}
void SetChannelScanned(RadioDocument& doc, int k, bool on) {
  SetMapBit(doc, kScanMapOffset, k, on);
}
void SetChannelVisible(RadioDocument& doc, int k, bool on) {
  SetMapBit(doc, kVisibleMapOffset, k, on);
}

bool HasRadioAlpha(const RadioDocument& doc, int k) {
  // In A/N mode the valid channels are 1..75, whose bits in the radio alpha
  // map are laid out exactly like the second half of the visible map.
  if (!IsAlphaNumericMode(doc) || !IsValidChannel(doc, k)) return false;
  const MapBit bit = ChannelMapBit(kRadioAlphaMapOffset, k);
  return (doc.bytes[bit.offset] & bit.mask) != 0;
}

void SetRadioAlpha(RadioDocument& doc, int k, bool on) {
  // Does nothing outside A/N mode, so clearing or copying a channel in normal mode leaves the
  // radio alpha map as it is.
  if (!IsAlphaNumericMode(doc) || !IsValidChannel(doc, k)) return;
  const MapBit bit = ChannelMapBit(kRadioAlphaMapOffset, k);
  if (on) {
    doc.bytes[bit.offset] |= bit.mask;
  } else {
    doc.bytes[bit.offset] &= static_cast<std::uint8_t>(~bit.mask);
  }
}

std::string GetChannelAlphaText(const RadioDocument& doc, int k) {
  if (!IsValidChannel(doc, k)) return {};
  return DecodeWindows1252(
      ReadFixedText(doc, AlphaEntryOffset(k), kAlphaRecordSize));
}

void SetChannelAlphaText(RadioDocument& doc, int k, std::string_view text) {
  if (!IsValidChannel(doc, k)) return;
  WriteFixedText(doc, AlphaEntryOffset(k), kAlphaRecordSize,
                 EncodeWindows1252(text).bytes);
}

std::string GetChannelComment(const RadioDocument& doc, int k) {
  if (!IsValidChannel(doc, k)) return {};
  return DecodeWindows1252(
      ReadFixedText(doc, CommentEntryOffset(k), kCommentRecordSize));
}

void SetChannelComment(RadioDocument& doc, int k, std::string_view text) {
  if (!IsValidChannel(doc, k)) return;
  WriteFixedText(doc, CommentEntryOffset(k), kCommentRecordSize,
                 EncodeWindows1252(text).bytes);
}

// Only the map bits and the first byte of the alpha and comment entries change. The 10-byte record
// and the rest of each entry keep their old bytes.
void ClearChannel(RadioDocument& doc, int k) {
  if (!IsValidChannel(doc, k)) return;
  SetBits(doc, k, {false, false, false});
  SetRadioAlpha(doc, k, false);
  doc.bytes[AlphaEntryOffset(k)] = 0;
  doc.bytes[CommentEntryOffset(k)] = 0;
}

void CopyChannel(RadioDocument& doc, int a, int b) {
  CopyChannelFrom(doc, a, doc, b);
}

void CopyChannelFrom(RadioDocument& doc, int a, const RadioDocument& source,
                     int b) {
  // b's validity is judged by source's mode and a's by doc's. The A/N branch below looks at doc's
  // mode only.
  if (!IsValidChannel(doc, a) || !IsValidChannel(source, b)) return;
  // memmove: source may be doc itself.
  const auto copy = [&](std::size_t to, std::size_t from, std::size_t length) {
    std::memmove(doc.data() + to, source.data() + from, length);
  };
  copy(RecordOffset(a), RecordOffset(b), kChannelRecordSize);
  // The bits live in the maps, not in the record, so they are read from source and written to doc
  // separately.
  SetBits(doc, a, GetBits(source, b));
  copy(AlphaEntryOffset(a), AlphaEntryOffset(b), kAlphaRecordSize);
  copy(CommentEntryOffset(a), CommentEntryOffset(b), kCommentRecordSize);
  // Outside A/N mode the half after the record is another channel's record, so the field is copied
  // only here. HasRadioAlpha gives false when source is not in A/N mode.
  if (IsAlphaNumericMode(doc)) {
    copy(RadioAlphaFieldOffset(a), RadioAlphaFieldOffset(b),
         kRadioAlphaFieldSize);
    SetRadioAlpha(doc, a, HasRadioAlpha(source, b));
  }
}

void SwapChannels(RadioDocument& doc, int a, int b) {
  // Invalid or equal channels leave the document unchanged.
  if (!IsValidChannel(doc, a) || !IsValidChannel(doc, b) || a == b) return;
  // Both channels' bits are read before either is written; otherwise SetBits on a would replace
  // bits still to be read for b.
  const ChannelBits bits_a = GetBits(doc, a);
  const ChannelBits bits_b = GetBits(doc, b);
  SwapBytes(doc, RecordOffset(a), RecordOffset(b), kChannelRecordSize);
  SetBits(doc, a, bits_b);
  SetBits(doc, b, bits_a);
  SwapBytes(doc, AlphaEntryOffset(a), AlphaEntryOffset(b), kAlphaRecordSize);
  SwapBytes(doc, CommentEntryOffset(a), CommentEntryOffset(b),
            kCommentRecordSize);
  if (IsAlphaNumericMode(doc)) {
    // Both radio alpha bits are read before either is written, for the same reason as the map
    // bits.
    const bool alpha_a = HasRadioAlpha(doc, a);
    const bool alpha_b = HasRadioAlpha(doc, b);
    SwapBytes(doc, RadioAlphaFieldOffset(a), RadioAlphaFieldOffset(b),
              kRadioAlphaFieldSize);
    SetRadioAlpha(doc, a, alpha_b);
    SetRadioAlpha(doc, b, alpha_a);
  }
}

void RefreshOperatingRecord(RadioDocument& doc) {
  // The current channel is a single byte. A value of 0, or one beyond the count, reads as
  // unprogrammed and is replaced.
  std::uint8_t& current = doc.bytes[kCurrentChannelOffset];
  if (!IsChannelProgrammed(doc, current)) {
    // Falls back to the lowest programmed channel, or to 1 when none is programmed. Worked:
    // current 5 unprogrammed, with 3 and 9 programmed, gives 3.
    int lowest = 1;
    for (int k = 1; k <= GetChannelCount(doc); ++k) {
      if (IsChannelProgrammed(doc, k)) {
        lowest = k;
        break;
      }
    }
    current = static_cast<std::uint8_t>(lowest);
  }

  std::uint8_t& mode = doc.bytes[kOperatingModeOffset];
  // This test is true only when no channel is programmed. Memory mode is then dropped, with the
  // call bit, so the record comes from a VFO.
  if ((mode & kMemoryModeBit) != 0 && !IsChannelProgrammed(doc, current)) {
    mode &= static_cast<std::uint8_t>(~(kMemoryModeBit | kCallModeBit));
  }

  std::size_t source;
  // Memory mode wins over call mode and clears the call bit, so at most one of the two stays set.
  if ((mode & kMemoryModeBit) != 0) {
    mode &= static_cast<std::uint8_t>(~kCallModeBit);
    source = RecordOffset(current);
  } else if ((mode & kCallModeBit) != 0) {
    source = kCallChannelOffset;
  } else if ((doc.bytes[kVfoSelectOffset] & kVfoABit) != 0) {
    source = kVfoAOffset;
  } else {
    source = kVfoBOffset;
  }
  // The operating record is a plain copy of the chosen 10 bytes. It does not follow later changes
  // to its source until this runs again.
  CopyBytes(doc, kOperatingRecordOffset, source, kChannelRecordSize);
}

int BuildChannelSummary(RadioDocument& doc) {
  const int count = GetChannelCount(doc);
  // The count is written in both modes. Entries are zeroed first, so unprogrammed channels, and in
  // A/N mode those past the count, keep all-zero entries.
  WriteU16(doc, kChannelCountOffset, static_cast<std::uint16_t>(count));
  std::fill_n(doc.bytes.begin() + kSummaryOffset,
              kSummaryRecordSize * kMaxChannels, 0);
  for (int k = 1; k <= count; ++k) {
    if (!IsChannelProgrammed(doc, k)) continue;
    const std::uint8_t* record = GetChannelRecord(doc, k);
    const std::size_t entry = kSummaryOffset + kSummaryRecordSize * (k - 1);

    // Bit 0x01 marks a used entry. 0x02 and 0x04 copy the tone encode and decode bits, 0x08 means
    // not scanned, and bits 4..5 hold the OffsetKind 0..3. Worked: encode on, scanned, minus
    // offset gives 0x13.
    std::uint8_t flags = 0x01;
    if ((record[0] & 0x40) != 0) flags |= 0x02;
    if ((record[0] & 0x80) != 0) flags |= 0x04;
    if (!IsChannelScanned(doc, k)) flags |= 0x08;
    flags |=
        static_cast<std::uint8_t>(static_cast<int>(GetOffsetKind(record)) << 4);
    doc.bytes[entry] = flags;

    // Frequencies are stored in units of 10 Hz, so 146520 kHz becomes 14652000. Byte entry+1 stays
    // zero.
    const std::int32_t receive = GetReceiveKhz(record) * 100;
    const std::int32_t transmit = GetTransmitKhz(doc, record) * 100;
    WriteU32(doc, entry + 2, static_cast<std::uint32_t>(receive));
    WriteU32(doc, entry + 6, static_cast<std::uint32_t>(transmit));

    // The 6-bit index can reach 63, beyond the 39 table entries, hence the check. The tone goes in
    // as tenths of a hertz, e.g. 885 for index 8.
    const int tone = GetToneIndex(record);
    WriteU16(doc, entry + 10,
             tone < kToneCount ? kCtcssToneTable[tone] : kNoToneSummary);
  }
  return count;
}

int FindToneIndex(int tenths_hz) {
  // Worked: 1000 gives 12; 1001 gives -1, as only exact matches count.
  const auto found =
      std::find(kCtcssToneTable.begin(), kCtcssToneTable.end(), tenths_hz);
  if (found == kCtcssToneTable.end()) return -1;
  return static_cast<int>(found - kCtcssToneTable.begin());
}

OffsetKind GetOffsetKind(const std::uint8_t* record) {
  // When several bits are set, minus wins, then plus, then transmit frequency; byte 8 = 0x30 gives
  // kMinus. Bits outside the mask are ignored.
  const std::uint8_t bits = record[8] & kOffsetKindMask;
  if ((bits & kOffsetMinusBit) != 0) return OffsetKind::kMinus;
  if ((bits & kOffsetPlusBit) != 0) return OffsetKind::kPlus;
  if ((bits & kOffsetTxFrequencyBit) != 0) return OffsetKind::kTxFrequency;
  return OffsetKind::kSimplex;
}

PageMode GetPageMode(const std::uint8_t* record) {
  // Bits 0x30, shifted down, give 0..3, and every value names a PageMode.
  return static_cast<PageMode>((record[9] & kPageModeBits) >> kPageModeShift);
}

void SetPageMode(std::uint8_t* record, PageMode mode) {
  // Clears bits 0x30 and ors in the shifted mode, masked so a value above 3 cannot reach other
  // bits. kTriggerPage writes 0x20.
  record[9] = static_cast<std::uint8_t>(
      (record[9] & ~kPageModeBits) |
      ((static_cast<int>(mode) << kPageModeShift) & kPageModeBits));
}

int GetToneIndex(const std::uint8_t* record) {
  return record[0] & kToneIndexBits;
}

bool IsToneEncoded(const std::uint8_t* record) {
  return (record[0] & kToneEncodeBit) != 0;
}

bool IsToneDecoded(const std::uint8_t* record) {
  return (record[0] & kToneDecodeBit) != 0;
}

std::int32_t GetReceiveKhz(const std::uint8_t* record) {
  // Six BCD digits from bytes 2..4: 14 65 20 reads as 146520 kHz.
  return UnpackBcd(record + 2, 6);
}

std::int32_t GetStoredTransmitKhz(const std::uint8_t* record) {
  return UnpackBcd(record + 5, 6);
}

std::int32_t GetTransmitKhz(const RadioDocument& doc,
                            const std::uint8_t* record) {
  const std::int32_t receive = GetReceiveKhz(record);
  // Worked with a 600 kHz repeater offset and 146520 kHz receive: minus gives 145920 and plus
  // gives 147120.
  switch (GetOffsetKind(record)) {
    case OffsetKind::kMinus:
      return receive - GetRepeaterOffsetKhz(doc);
    case OffsetKind::kPlus:
      return receive + GetRepeaterOffsetKhz(doc);
    case OffsetKind::kTxFrequency:
      return UnpackBcd(record + 5, 6);
    case OffsetKind::kSimplex:
      break;
  }
  return receive;
}

std::int32_t GetRepeaterOffsetKhz(const RadioDocument& doc) {
  // Four digits from two bytes: 06 00 gives 600 kHz.
  return UnpackBcd(doc.data() + kRepeaterOffsetOffset, 4);
}

void DecodeRadioAlphaTexts(RadioDocument& doc) {
  if (!IsAlphaNumericMode(doc)) return;
  const int count = GetChannelCount(doc);
  for (int k = 1; k <= count; ++k) {
    if (!HasRadioAlpha(doc, k)) continue;
    // Zero-initialised; DecodeAlpha fills up to 6 characters and NUL-pads the rest. All 7 bytes
    // then replace channel k's alpha entry, with unreadable characters arriving as '-'.
    AlphaText text{};
    DecodeAlpha(text, GetChannelRecord(doc, k) + kChannelRecordSize);
    std::copy(text.begin(), text.end(),
              doc.data() + kAlphaOffset + kAlphaRecordSize * (k - 1));
  }
}

}  // namespace memtrel
